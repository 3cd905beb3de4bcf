// A small PNG reader for the browser's screenshots (8-bit RGB or RGBA, not interlaced).
import { inflateSync } from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], color = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (color !== 2 && color !== 6)) throw new Error('unsupported PNG layout');
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const row = raw.subarray(y * (stride + 1), (y + 1) * (stride + 1));
    const filter = row[0];
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = row[i + 1];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = cur[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? cur[x * channels + 3] : 255;
    }
    cur.copy(prev);
  }
  return { width, height, pixels: out };
}

// Share of the pixels inside [x0,x1) x [y0,y1) (fractions of the picture) for which test(r,g,b)
// holds.
export function share(img, [x0, y0, x1, y1], test) {
  let hit = 0, all = 0;
  for (let y = Math.floor(y0 * img.height); y < Math.floor(y1 * img.height); y += 2)
    for (let x = Math.floor(x0 * img.width); x < Math.floor(x1 * img.width); x += 2) {
      const i = (y * img.width + x) * 4;
      ++all;
      if (test(img.pixels[i], img.pixels[i + 1], img.pixels[i + 2])) ++hit;
    }
  return all ? hit / all : 0;
}

// Mean absolute difference of two pictures of one size, 0..255, inside a region.
export function difference(a, b, [x0, y0, x1, y1]) {
  let sum = 0, n = 0;
  for (let y = Math.floor(y0 * a.height); y < Math.floor(y1 * a.height); y += 2)
    for (let x = Math.floor(x0 * a.width); x < Math.floor(x1 * a.width); x += 2) {
      const i = (y * a.width + x) * 4;
      for (let k = 0; k < 3; ++k) sum += Math.abs(a.pixels[i + k] - b.pixels[i + k]);
      n += 3;
    }
  return n ? sum / n : 0;
}
