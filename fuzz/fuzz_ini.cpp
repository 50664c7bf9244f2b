// The INI reader against a second statement of its rules: every key the
// file gives is found under its first value, in any letter case, every value
// is UTF-8, and what the file lacks gives the default.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "Reference.h"
#include "base/Text.h"
#include "data/IniFile.h"

namespace {

struct Entry {
    std::string section, key, value;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Lines end at LF; blanks and control characters around a line, a name or a
// value do not count; ";" and "#" begin comments; "[name]" opens a section;
// "key=value" sets a key in it, a value in matching quotes loses them.
std::vector<Entry> Read(std::string content, std::vector<std::string>& sections)
{
    bool utf8 = false;
    ref::Utf8ToLatin1(content, &utf8);
    if (!utf8) content = ref::Latin1ToUtf8(content);
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.erase(0, 3);
    std::vector<Entry> entries;
    std::string section;
    std::string_view rest(content);
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const std::string_view inner = line.substr(1, line.find(']') == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : line.find(']') - 1);
            section = ref::Lower(Trim(inner));
            sections.push_back(section);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        entries.push_back({section, ref::Lower(Trim(line.substr(0, eq))), std::string(value)});
    }
    return entries;
}

std::string Upper(const std::string& s) { return base::AsciiUpper(s); }

// The reader takes a file name: one file per process, in memory where the
// system offers it, removed at the end.
struct ScratchFile {
    std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quivora-fuzz-ini-" +
                       std::to_string(getpid()) + ".ini";
    ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    const std::string content(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    const IniFile ini(path);
    std::vector<std::string> sections;
    const std::vector<Entry> entries = Read(content, sections);
    const std::string none = "\x01 no such key";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].section == e.section && entries[j].key == e.key) {
                first = j;
                break;
            }
        const std::string& expected = entries[first].value;
        FUZZ_CHECK(ini.ReadString(e.section, e.key, none) == expected);
        FUZZ_CHECK(ini.ReadString(Upper(e.section), Upper(e.key), none) == expected);
        FUZZ_CHECK(base::IsValidUtf8(expected));
        const std::string other = e.key + "\x01";
        FUZZ_CHECK(ini.ReadString(e.section, other, none) == none);
    }
    for (const std::string& s : sections) FUZZ_CHECK(ini.ReadString(s, "\x01", none) == none);
    FUZZ_CHECK(ini.ReadString("\x01", "database", none) == none);
    return 0;
}
