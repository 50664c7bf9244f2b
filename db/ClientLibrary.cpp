/*
 * Loads a Firebird client library at run time, once per name, and hands out its entry points by
 * reference. LoadClientLibrary looks the name up among those already loaded and otherwise goes
 * through Open and Symbol, which hide the difference between Windows and the dlopen platforms.
 * When Open fails it returns a null handle and a reason, which ends up in the raised error. A name
 * is remembered only once its master interface is in hand, so after a failure the next call tries
 * again.
 */
#include "db/ClientLibrary.h"

#include <map>
#include <memory>

#include "base/Error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <dlfcn.h>
#endif

namespace db {

namespace {

#ifdef _WIN32
using Handle = HMODULE;

std::wstring Widen(const std::string& utf8)
{
    // MultiByteToWideChar reports a length of zero as an error, so empty text never reaches it.
    if (utf8.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The system's own words for an error code, so the user reads "The specified
// module could not be found" rather than a bare number.
std::string SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so it must go back through LocalFree. IGNORE_INSERTS is needed because no arguments
    // are passed for placeholders such as %1.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (n > 0 && text) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        message.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), message.data(), size, nullptr, nullptr);
    }
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break; without them code 126 reads "The
    // specified module could not be found (system error 126)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    const std::string number = "system error " + std::to_string(code);
    return message.empty() ? number : message + " (" + number + ")";
}

Handle Open(const std::string& name, std::string& why)
{
    Handle h = LoadLibraryW(Widen(name).c_str());
    if (!h) why = SystemMessage(GetLastError());
    return h;
}

void* Symbol(Handle h, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(h, name));
}
#else
using Handle = void*;

Handle Open(const std::string& name, std::string& why)
{
    // RTLD_NOW makes an unresolved function fail here, with a reason, instead of at its first
    // call.
    Handle h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        why = e ? e : "unknown reason";
    }
    return h;
}

void* Symbol(Handle h, const char* name) { return dlsym(h, name); }
#endif

template <typename F>
F Resolve(Handle h, const char* name)
{
    return reinterpret_cast<F>(Symbol(h, name));
}

}  // namespace

std::string DefaultClientLibraryName()
{
#ifdef _WIN32
    return "fbclient.dll";
#else
    return "libfbclient.so.2";
#endif
}

const ClientLibrary& LoadClientLibrary(const std::string& location)
{
    // Libraries are never unloaded: interfaces handed out by one may live as
    // long as the process.
    static std::map<std::string, std::unique_ptr<ClientLibrary>> loaded;
    const std::string name = location.empty() ? DefaultClientLibraryName() : location;
    if (auto it = loaded.find(name); it != loaded.end()) return *it->second;

    std::string why;
    Handle h = Open(name, why);
    if (!h) throw base::Error("Could not load the Firebird client library '" + name + "': " + why);

    using MasterFn = decltype(&Firebird::fb_get_master_interface);
    // decltype takes only the function's type from the header, so the program needs no link to the
    // client library.
    auto getMaster = Resolve<MasterFn>(h, "fb_get_master_interface");
    if (!getMaster)
        throw base::Error("The library '" + name + "' is not a Firebird 3 client library: fb_get_master_interface is missing");

    auto lib = std::make_unique<ClientLibrary>();
    lib->master = getMaster();
    if (!lib->master) throw base::Error("The Firebird client library '" + name + "' returned no master interface");
    lib->util = lib->master->getUtilInterface();
    // Unlike the master interface, these two are not checked: either stays null when the library
    // does not export it.
    lib->sqlCode = Resolve<decltype(lib->sqlCode)>(h, "isc_sqlcode");
    lib->sqlInterprete = Resolve<decltype(lib->sqlInterprete)>(h, "isc_sql_interprete");
    // The map owns each entry through a pointer and never erases one, so references held by
    // attachments stay valid as more libraries load.
    return *loaded.emplace(name, std::move(lib)).first->second;
}

}  // namespace db
