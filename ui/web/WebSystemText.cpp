#include "ui/web/WebSystemText.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Draws the run; returns what it drew, in memory of malloc's that the caller frees: seven
// 32-bit numbers (whether it drew, the advance, left, top, width, height, and whether any
// pixel has a colour of its own), then a byte of coverage for each pixel, then, when the
// seventh number is 1, each pixel's own colour as premultiplied red, green, blue and alpha.
// clang-format off
EM_JS(void*, WebDrawSystemText, (const char* utf8, int rightToLeft, int bold, int pixels), {
  if (typeof document === 'undefined' && typeof OffscreenCanvas === 'undefined')
    return 0;
  const text = UTF8ToString(utf8);
  const s = Module.tarnvelSystemText || (Module.tarnvelSystemText = {
    canvas: typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1)
                                                   : document.createElement('canvas'),
    missing: new Map(),
  });
  const font = (bold ? 'bold ' : 'normal ') + pixels + 'px Arial, sans-serif';
  // Held in its direction as it is stored: the class library has ordered it already.
  const held = String.fromCharCode(rightToLeft ? 0x202E : 0x202D) + text;
  const context = () => {
    const c = s.canvas.getContext('2d', {willReadFrequently: true});
    c.font = font;
    c.direction = rightToLeft ? 'rtl' : 'ltr';
    c.textAlign = 'left';
    c.textBaseline = 'alphabetic';
    return c;
  };
  const render = (what, width, height, x, y, colour) => {
    s.canvas.width = width;
    s.canvas.height = height;
    const c = context();
    c.fillStyle = colour;
    c.fillText(what, x, y);
    return c.getImageData(0, 0, width, height).data;
  };
  // A character that no font has is drawn as the browser's placeholder, the same for all.
  const picture = (what) => {
    const size = pixels * 3;
    return Array.from(render(what, size, size, pixels, pixels * 2, '#fff')).join();
  };
  const lacks = (c) => {
    if (!s.missing.has(font))
      s.missing.set(font, new Map([['none', picture(String.fromCodePoint(0xF0000))]]));
    const known = s.missing.get(font);
    if (!known.has(c))
      known.set(c, picture(c) === known.get('none'));
    return known.get(c);
  };
  for (const c of text) {
    const code = c.codePointAt(0);
    // Joiners, variation selectors, tags and skin tones steer their neighbours, drawn alone
    // they are nothing.
    const steers = (code >= 0x200C && code <= 0x200F) || (code >= 0xFE00 && code <= 0xFE0F) ||
                   (code >= 0xE0000 && code <= 0xE0FFF) || (code >= 0x1F3FB && code <= 0x1F3FF);
    if (!steers && lacks(c))
      return 0;
  }

  const m = context().measureText(held);
  const pad = pixels + 2;
  const left = Math.ceil(m.actualBoundingBoxLeft), right = Math.ceil(m.actualBoundingBoxRight);
  const ascent = Math.ceil(m.actualBoundingBoxAscent);
  const descent = Math.ceil(m.actualBoundingBoxDescent);
  const width = left + right + 2 * pad, height = ascent + descent + 2 * pad;
  const x = pad + left, y = pad + ascent;
  const white = render(held, width, height, x, y, '#fff');
  const black = render(held, width, height, x, y, '#000');
  // The text's pixels change with the colour it is drawn in; an emoji's do not.
  const own = (i) => white[i + 3] && white[i] === black[i] && white[i + 1] === black[i + 1] &&
                     white[i + 2] === black[i + 2];
  let x0 = width, x1 = -1, y0 = height, y1 = -1, coloured = false;
  for (let i = 0; i < width * height; ++i) {
    if (!white[i * 4 + 3])
      continue;
    const px = i % width, py = (i - px) / width;
    x0 = Math.min(x0, px);
    x1 = Math.max(x1, px);
    y0 = Math.min(y0, py);
    y1 = Math.max(y1, py);
    coloured = coloured || own(i * 4);
  }
  const w = x1 < 0 ? 0 : x1 - x0 + 1, h = x1 < 0 ? 0 : y1 - y0 + 1;
  const block = _malloc(28 + w * h * (coloured ? 5 : 1));
  const header = block >> 2;
  HEAP32[header] = 1;
  HEAP32[header + 1] = Math.round(m.width);
  HEAP32[header + 2] = w ? x0 - x : 0;
  HEAP32[header + 3] = w ? y0 - y : 0;
  HEAP32[header + 4] = w;
  HEAP32[header + 5] = h;
  HEAP32[header + 6] = coloured ? 1 : 0;
  const alpha = block + 28, colour = alpha + w * h;
  for (let row = 0; row < h; ++row)
    for (let col = 0; col < w; ++col) {
      const i = ((y0 + row) * width + x0 + col) * 4, o = row * w + col;
      const a = white[i + 3], mine = own(i);
      HEAPU8[alpha + o] = mine ? 0 : a;
      if (coloured)
        for (let k = 0; k < 4; ++k)
          HEAPU8[colour + o * 4 + k] = !mine ? 0 : k === 3 ? a : Math.round(white[i + k] * a / 255);
    }
  return block;
});
// clang-format on

} // namespace

std::optional<TSystemTextImage> TWebSystemText::Draw(const TSystemTextRun& run) {
    const std::string text(run.Utf8);
    void* block = WebDrawSystemText(text.c_str(), run.RightToLeft, run.Bold,
                                    std::max(1, run.PixelSize) * std::max(1, run.Scale));
    if (!block)
        return std::nullopt;
    std::int32_t header[7];
    std::memcpy(header, block, sizeof header);
    TSystemTextImage image;
    image.Advance = header[1];
    image.Left = header[2];
    image.Top = header[3];
    image.Width = header[4];
    image.Height = header[5];
    const std::size_t pixels = std::size_t(image.Width) * image.Height;
    const auto* bytes = static_cast<const std::uint8_t*>(block) + sizeof header;
    image.Alpha.assign(bytes, bytes + pixels);
    if (header[6]) {
        image.Colour.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* p = bytes + pixels + i * 4;
            image.Colour[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                              std::uint32_t(p[1]) << 8 | p[2];
        }
    }
    std::free(block);
    return image;
}
