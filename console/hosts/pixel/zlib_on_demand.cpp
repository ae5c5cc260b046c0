#include "console/hosts/pixel/zlib_on_demand.h"

#include <dlfcn.h>
#include <zlib.h> // for the functions' types: they are looked up, never linked

namespace console {
namespace {

// The library's name as its package installs it, stable since zlib 1.0.
constexpr const char* zlib_soname = "libz.so.1";

struct Zlib {
    decltype(&::compressBound) bound = nullptr;
    decltype(&::compress2) compress = nullptr;
};

const Zlib& zlib() {
    static const Zlib loaded = [] {
        Zlib functions;
        // Never closed: the process keeps it, as it would a linked library.
        void* library = ::dlopen(zlib_soname, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return functions;
        functions.bound =
            reinterpret_cast<decltype(&::compressBound)>(::dlsym(library, "compressBound"));
        functions.compress =
            reinterpret_cast<decltype(&::compress2)>(::dlsym(library, "compress2"));
        return functions;
    }();
    return loaded;
}

} // namespace

bool zlib_available() {
    return zlib().bound != nullptr && zlib().compress != nullptr;
}

std::string zlib_compress(std::string_view raw) {
    uLongf size = zlib().bound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    zlib().compress(reinterpret_cast<Bytef*>(out.data()), &size,
                    reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                    Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

} // namespace console
