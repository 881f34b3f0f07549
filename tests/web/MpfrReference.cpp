// The host's side of the web build's tests: GNU MPFR's evaluation of the diagram, in the forms the
// web tests compare with. It shares no code with the program's column step.
//
// usage: vantrel_mpfr_reference picture FILE
//            writes the finished picture as raw RGBA bytes, 1280 x 720, top row first
//        vantrel_mpfr_reference rows
//            reads 1280 lines of 150 rows each (a column's plotted rows in plotting order) from
//            standard input and exits with status 0 when every column equals MPFR's
#include "ExpectedPicture.h"
#include "MpfrColumn.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int WritePicture(const std::string& path)
{
    const Picture picture = ExpectedPicture();
    std::vector<unsigned char> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    for (const std::uint32_t pixel : picture.pixels) {
        bytes.push_back(static_cast<unsigned char>(pixel >> 16));
        bytes.push_back(static_cast<unsigned char>(pixel >> 8));
        bytes.push_back(static_cast<unsigned char>(pixel));
        bytes.push_back(static_cast<unsigned char>(pixel >> 24));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::cerr << "cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

// Every column is checked, so that a failure says how many columns differ and which first.
int CompareRows()
{
    CMpfrColumn mpfr;
    int differing = 0;
    int first = -1;
    std::string firstLine;
    std::string line;
    int column = 0;
    for (; column < kWindowWidth && std::getline(std::cin, line); ++column) {
        std::istringstream numbers(line);
        std::ostringstream expected;
        bool same = true;
        for (const int row : mpfr.Rows(column)) {
            int actual = -1;
            same = same && (numbers >> actual) && actual == row;
            expected << (expected.tellp() > 0 ? " " : "") << row;
        }
        int extra = 0;
        same = same && !(numbers >> extra);
        if (!same) {
            ++differing;
            if (first < 0) {
                first = column;
                firstLine = "  expected: " + expected.str() + "\n  actual:   " + line;
            }
        }
    }
    if (column < kWindowWidth) {
        std::cout << "only " << column << " of " << kWindowWidth << " columns were given\n";
        return 1;
    }
    if (differing > 0) {
        std::cout << differing << " of " << kWindowWidth << " columns differ from MPFR's, the first "
                  << first << ":\n" << firstLine << "\n";
        return 1;
    }
    std::cout << "all " << kWindowWidth << " columns equal MPFR's\n";
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "picture" && argc == 3) {
        return WritePicture(argv[2]);
    }
    if (mode == "rows" && argc == 2) {
        return CompareRows();
    }
    std::cerr << "usage: vantrel_mpfr_reference picture FILE | rows\n";
    return 2;
}
