#include "db/client/ClientLibrary.h"

#include <map>
#include <memory>
#include <vector>

#include "base/Error.h"
#include "db/client/ClientShutdown.h"
#include "db/client/FbHandles.h"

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
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    const std::string number = "erro do sistema " + std::to_string(code);
    return message.empty() ? number : message + " (" + number + ")";
}

bool HasFolder(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

bool IsAbsolute(const std::wstring& path)
{
    const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    return (path.size() >= 3 && path[1] == L':' && slash(path[2])) ||
           (path.size() >= 2 && slash(path[0]) && slash(path[1]));
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What a Windows call writes into a buffer it sizes itself.
template <typename Call>
std::wstring Fetch(Call call)
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = call(text.data(), static_cast<DWORD>(text.size()));
        if (n == 0) return std::wstring();
        if (n < text.size()) {
            text.resize(n);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

std::wstring ProgramFolder()
{
    std::wstring path = Fetch([](wchar_t* b, DWORD n) { return GetModuleFileNameW(nullptr, b, n); });
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The standard search for a library named without a folder, less the
// current folder and any relative folder of PATH: the program's folder, the
// system folders, then PATH. Windows leaves the current folder in its own
// search unless told otherwise, and Wine even then.
std::wstring FindLibrary(std::wstring name)
{
    if (name.find(L'.') == std::wstring::npos) name += L".dll";
    std::vector<std::wstring> folders = {
        ProgramFolder(), Fetch([](wchar_t* b, DWORD n) { return GetSystemDirectoryW(b, n); }),
        Fetch([](wchar_t* b, DWORD n) { return GetWindowsDirectoryW(b, n); })};
    const std::wstring path = Fetch([](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(L"PATH", b, n); });
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') folder = folder.substr(1, folder.size() - 2);
        folders.push_back(folder);
        start = end + 1;
    }
    for (const std::wstring& folder : folders) {
        if (!IsAbsolute(folder)) continue;
        const std::wstring candidate = folder + L"\\" + name;
        if (IsFile(candidate)) return candidate;
    }
    return std::wstring();
}

Handle Open(const std::string& name, std::string& why)
{
    // A client library planted in the current folder must never be taken for
    // ours, nor a library it depends on: the current folder leaves the
    // system's search before anything is loaded, and a bare name is looked
    // up by FindLibrary. The rest of the standard search stays, so a Firebird
    // installed the usual ways (beside the program, in the system folder, on
    // PATH) is still found.
    static const bool noCurrentFolder = SetDllDirectoryW(L"") != 0;
    (void)noCurrentFolder;

    std::wstring file;
    if (HasFolder(name)) {
        // A configured location loads exactly that file.
        const std::wstring wide = Widen(name);
        file = Fetch([&](wchar_t* b, DWORD n) { return GetFullPathNameW(wide.c_str(), n, b, nullptr); });
    } else {
        file = FindLibrary(Widen(name));
    }
    if (file.empty()) {
        why = SystemMessage(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The libraries it needs come first from its own folder, as Firebird
    // ships them.
    Handle h = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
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
    Handle h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        why = e ? e : "motivo desconhecido";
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

Firebird::IStatus* ClientLibrary::TakeStatus() const
{
    {
        std::lock_guard<std::mutex> hold(poolLock_);
        if (!pool_.empty()) {
            Firebird::IStatus* status = pool_.back();
            pool_.pop_back();
            return status;
        }
    }
    return master->getStatus();
}

void ClientLibrary::ReturnStatus(Firebird::IStatus* status) const
{
    // A handful covers the calls that nest; more are never in use at once.
    constexpr std::size_t Kept = 16;
    status->init();
    {
        std::lock_guard<std::mutex> hold(poolLock_);
        if (pool_.size() < Kept) {
            pool_.push_back(status);
            return;
        }
    }
    status->dispose();
}

std::string DefaultClientLibraryName()
{
#ifdef _WIN32
    return "fbclient.dll";
#else
    return "libfbclient.so.2";
#endif
}

namespace {

// Libraries are never unloaded: interfaces handed out by one may live as
// long as the process.
std::map<std::string, std::unique_ptr<ClientLibrary>>& Loaded()
{
    static std::map<std::string, std::unique_ptr<ClientLibrary>> loaded;
    return loaded;
}

// Long enough for an engine to close its databases; a shutdown that takes
// longer ends with the process all the same.
constexpr unsigned ShutdownMilliseconds = 10000;

}  // namespace

void ShutDownClients() noexcept
{
    for (auto& [name, lib] : Loaded()) {
        try {
            Status st(*lib, "fb_shutdown");
            Firebird::IProvider* dispatcher = lib->master->getDispatcher();
            try {
                dispatcher->shutdown(&st, ShutdownMilliseconds, fb_shutrsn_app_stopped);
            } catch (...) {
                dispatcher->release();
                throw;
            }
            dispatcher->release();
        } catch (...) {
            // Nothing is left to tell it to.
        }
    }
}

const ClientLibrary& LoadClientLibrary(const std::string& location)
{
    auto& loaded = Loaded();
    const std::string name = location.empty() ? DefaultClientLibraryName() : location;
    if (auto it = loaded.find(name); it != loaded.end()) return *it->second;

    std::string why;
    Handle h = Open(name, why);
    if (!h) throw base::Error("Não foi possível carregar a biblioteca cliente do Firebird '" + name + "': " + why);

    using MasterFn = decltype(&Firebird::fb_get_master_interface);
    auto getMaster = Resolve<MasterFn>(h, "fb_get_master_interface");
    if (!getMaster)
        throw base::Error("A biblioteca '" + name +
                          "' não é uma biblioteca cliente do Firebird 3: falta fb_get_master_interface");

    auto lib = std::make_unique<ClientLibrary>();
    lib->master = getMaster();
    if (!lib->master) throw base::Error("A biblioteca cliente do Firebird '" + name + "' não devolveu a interface mestra");
    lib->util = lib->master->getUtilInterface();
    lib->sqlCode = Resolve<decltype(lib->sqlCode)>(h, "isc_sqlcode");
    lib->sqlInterprete = Resolve<decltype(lib->sqlInterprete)>(h, "isc_sql_interprete");
    lib->sqlState = Resolve<decltype(lib->sqlState)>(h, "fb_sqlstate");
    return *loaded.emplace(name, std::move(lib)).first->second;
}

}  // namespace db
