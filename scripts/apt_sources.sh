# Sourced by the scripts that fetch from the Debian archive this machine's APT uses: its address is
# read from the machine's own sources at run time and never written into the project.
#
# usage: private_apt_config DIRECTORY [LINE...]
# Writes DIRECTORY/apt.conf, an APT configuration whose lists, cache, package status (empty) and
# sources (DIRECTORY/sources.list, for the caller to write) all lie in DIRECTORY, so that apt-get
# run with APT_CONFIG set to it leaves the system's APT and dpkg alone. Each LINE is added to the
# configuration as it is.
private_apt_config() {
    local dir=$1
    shift
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d" \
        "$dir/preferences.d"
    : >"$dir/status"
    {
        cat <<CONF
Dir::State "$dir";
Dir::State::Lists "$dir/lists";
Dir::State::status "$dir/status";
Dir::Cache "$dir/cache";
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/sources.list.d";
Dir::Etc::Preferences "$dir/preferences";
Dir::Etc::PreferencesParts "$dir/preferences.d";
APT::Sandbox::User "root";
CONF
        [ $# -eq 0 ] || printf '%s\n' "$@"
    } >"$dir/apt.conf"
}

#
# usage: machine_deb_entries
# Prints each enabled `deb` entry of the machine's APT sources as a one-line entry,
#   deb [signed-by=KEYRING] URI SUITE COMPONENT...
# (the options only where the source names a keyring), from one-line .list files as they are and
# from deb822 .sources stanzas one line for each address and suite.
machine_deb_entries() {
    local files=() file
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    files+=(/etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    for file in "${files[@]}"; do
        [ -f "$file" ] || continue
        case "$file" in
            *.sources)
                # Fields of one stanza are collected up to its blank line, then judged together.
                awk '
                    function flush(   n, u, s, uris, suites, options) {
                        if (types ~ /(^| )deb( |$)/ && enabled != "no" && uri != "" && suite != "") {
                            options = signed != "" ? "[signed-by=" signed "] " : ""
                            n = split(uri, uris, " ")
                            split(suite, suites, " ")
                            for (u = 1; u <= n; u++)
                                for (s = 1; s in suites; s++)
                                    print "deb " options uris[u] " " suites[s] " " components
                        }
                        types = uri = suite = components = signed = enabled = ""
                    }
                    /^[[:space:]]*#/ { next }
                    /^[[:space:]]*$/ { flush(); next }
                    {
                        field = tolower($1); sub(/:$/, "", field)
                        value = $0; sub(/^[^:]*:[[:space:]]*/, "", value)
                        if (field == "types") types = value
                        else if (field == "uris") uri = value
                        else if (field == "suites") suite = value
                        else if (field == "components") components = value
                        else if (field == "signed-by") signed = value
                        else if (field == "enabled") enabled = tolower(value)
                    }
                    END { flush() }
                ' "$file"
                ;;
            *)
                sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb /p' "$file"
                ;;
        esac
    done
}
