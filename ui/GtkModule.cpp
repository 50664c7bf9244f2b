// The GTK backend lives in a module of its own, loaded only when a window is
// wanted. A headless run then never maps the toolkit and the seventy-odd
// libraries behind it: their loading and symbol binding alone cost some 25
// million instructions and several megabytes before any work began.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ui/Backends.h"

namespace ui {

namespace {

constexpr const char* ModuleName = "libquivora-gtk.so";

// The program's own folder; never the current one, so no module planted
// where the program happens to be started can be loaded.
std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return std::string();
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

std::unique_ptr<Application> CreateGtkApplication() {
    const std::string folder = ProgramFolder();
    if (folder.empty()) return nullptr;
    // Beside the program in a build; in lib/quivora beside bin/ once installed.
    std::string why = "not found beside the program nor in ../lib/quivora";
    for (const std::string& path : {folder + "/" + ModuleName, folder + "/../lib/quivora/" + ModuleName}) {
        if (access(path.c_str(), F_OK) != 0) continue;
        // Never unloaded: the toolkit cannot be taken out of a process.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* error = dlerror();
            why = error ? error : "it could not be loaded";
            break;
        }
        using Create = Application* (*)();
        const auto create = reinterpret_cast<Create>(dlsym(module, "QuivoraCreateGtkApplication"));
        if (!create) {
            why = path + " has no QuivoraCreateGtkApplication";
            break;
        }
        return std::unique_ptr<Application>(create());
    }
    // The run still does its work and reports through standard error, as
    // it does where no display can be opened.
    std::fprintf(stderr, "Quivora: no window: the window module %s was not loaded (%s)\n", ModuleName, why.c_str());
    return nullptr;
}

}  // namespace ui
