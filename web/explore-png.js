// The PNG text of the explorer page's saved pictures: a text chunk that says the view, as
// vantrel-explore's own pictures carry it.

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) {
      crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
    }
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// The PNG's bytes with a tEXt chunk "View" holding the text.
export function withViewChunk(bytes, text) {
  const data = new TextEncoder().encode('View\0' + text);
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, data.length);
  chunk.set(new TextEncoder().encode('tEXt'), 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
  // After the header chunk, which is always the first and 25 bytes long with the signature.
  const headerEnd = 8 + 25;
  const result = new Uint8Array(bytes.length + chunk.length);
  result.set(bytes.subarray(0, headerEnd), 0);
  result.set(chunk, headerEnd);
  result.set(bytes.subarray(headerEnd), headerEnd + chunk.length);
  return result;
}
