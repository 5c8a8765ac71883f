#include "ui/web/WebGlyphTables.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

extern "C" {
// Called by the page's side with a table's bytes, copied into the program's memory, which this
// frees.
EMSCRIPTEN_KEEPALIVE void WebGlyphTableArrived(TWebGlyphTables* tables, int scale,
                                               std::uint8_t* bytes, int size) {
    tables->Arrived(scale, {bytes, std::size_t(size)});
    std::free(bytes);
}
}

// The page keeps each table it has loaded (globalThis.TarnvelGlyphTables), so that the game
// started again within the page has it at once; a load that failed is tried again by the next
// start. The tables are handed only to the instance that is still alive and asked for them.
// clang-format off
EM_JS(void, WebFetchGlyphTable, (TWebGlyphTables* owner, int scale), {
    const tables = globalThis.TarnvelGlyphTables || (globalThis.TarnvelGlyphTables = {});
    const name = 'tarnvel-glyphs-' + scale;
    if (!tables[scale]) {
        const loading = location.protocol === 'file:' ? new Promise((resolve, reject) => {
            // The script hands its bytes, in base64, to TarnvelGlyphTableOnDisk.
            const waiting = globalThis.TarnvelGlyphTablesOnDisk ||
                            (globalThis.TarnvelGlyphTablesOnDisk = {});
            waiting[scale] = resolve;
            globalThis.TarnvelGlyphTableOnDisk = (s, base64) => {
                const text = atob(base64);
                const bytes = new Uint8Array(text.length);
                for (let i = 0; i < text.length; ++i)
                    bytes[i] = text.charCodeAt(i);
                if (waiting[s])
                    waiting[s](bytes);
            };
            const script = document.createElement('script');
            script.src = name + '.js';
            script.onerror = reject;
            document.body.appendChild(script);
        }) : fetch(name + '.bin', {credentials: 'same-origin'}).then((response) => {
            if (!response.ok)
                throw new Error(name + '.bin: ' + response.status);
            return response.arrayBuffer();
        }).then((buffer) => new Uint8Array(buffer));
        tables[scale] = loading;
        loading.catch(() => { if (tables[scale] === loading) delete tables[scale]; });
    }
    Module.tarnvelGlyphTables = owner;
    tables[scale].then((bytes) => {
        if (Module.tarnvelGlyphTables !== owner)
            return;
        const copy = _malloc(bytes.length);
        HEAPU8.set(bytes, copy);
        _WebGlyphTableArrived(owner, scale, copy, bytes.length);
    }).catch(() => {});
});
EM_JS(void, WebForgetGlyphTables, (TWebGlyphTables* owner), {
    if (Module.tarnvelGlyphTables === owner)
        Module.tarnvelGlyphTables = 0;
});
// clang-format on

TWebGlyphTables::TWebGlyphTables(std::function<void()> arrived) : FArrived(std::move(arrived)) {}

TWebGlyphTables::~TWebGlyphTables() {
    WebForgetGlyphTables(this);
}

const TGlyphFace* TWebGlyphTables::Face(TFontFace face, int scale) {
    if (scale < 2 || scale > GlyphTableScales)
        return nullptr;
    const std::size_t i = std::size_t(scale - 2);
    if (FTables[i])
        return &FTables[i]->Face(face);
    if (!FAsked[i]) {
        FAsked[i] = true;
        WebFetchGlyphTable(this, scale);
    }
    return nullptr;
}

void TWebGlyphTables::Arrived(int scale, std::span<const std::uint8_t> bytes) {
    if (scale < 2 || scale > GlyphTableScales || FTables[scale - 2])
        return;
    // A table of another build, or damaged, is left unused: the text stays enlarged.
    FTables[scale - 2] = TGlyphTableFile::Read(bytes, scale);
    if (FTables[scale - 2] && FArrived)
        FArrived();
}
