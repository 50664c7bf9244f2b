#include "common/Comum.h"

#include "base/Clock.h"
#include "base/Convert.h"
#include "base/Error.h"
#include "base/Text.h"

namespace {

bool MatchesAt(const std::string& text, std::size_t pos, const std::string& pattern) {
    if (pos + pattern.size() > text.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (base::AsciiLower(text[pos + i]) != base::AsciiLower(pattern[i])) return false;
    return true;
}

std::string& StoredRunParameter() {
    static std::string value;
    return value;
}

}  // namespace

std::string ExtrairCampo(int n, const std::string& separator, const std::string& text) {
    // Separators become line breaks, then the text is split the way a list of
    // lines is: CR LF, a lone CR or a lone LF end a line, and a break at the
    // very end opens no further line.
    std::string replaced;
    if (separator.empty()) {
        replaced = text;
    } else {
        replaced.reserve(text.size());
        for (std::size_t pos = 0; pos < text.size();) {
            if (MatchesAt(text, pos, separator)) {
                replaced += "\r\n";
                pos += separator.size();
            } else {
                replaced += text[pos++];
            }
        }
    }

    int line = 0;
    std::size_t start = 0;
    while (start < replaced.size()) {
        std::size_t end = start;
        while (end < replaced.size() && replaced[end] != '\r' && replaced[end] != '\n') ++end;
        if (++line == n) return replaced.substr(start, end - start);
        if (end < replaced.size() && replaced[end] == '\r' && end + 1 < replaced.size() && replaced[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
    }
    return std::string();
}

std::int32_t StrToInt(const std::string& text) { return base::ParseInteger(text); }

base::DateTime StrToDate(const std::string& text) { return base::ParseDate(text, base::CurrentYear()); }

void SetRunParameter(const std::string& runParameter) { StoredRunParameter() = runParameter; }

const std::string& RunParameter() { return StoredRunParameter(); }

std::string SellerCode() { return ExtrairCampo(1, "|", RunParameter()); }

std::int32_t SellerNumber() { return StrToInt(SellerCode()); }

base::DateTime DeliveryDate() { return StrToDate(ExtrairCampo(2, "|", RunParameter())); }

std::string Action() { return ExtrairCampo(3, "|", RunParameter()); }

bool IsTableNameSafe(const std::string& sellerCode) {
    // A longer code would be cut or refused by the database half-way through
    // the upkeep, leaving a run that can never finish.
    if (sellerCode.size() > MaxSellerCodeLength) return false;
    for (char c : sellerCode) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string SellerSuffix() {
    std::string seller = SellerCode();
    if (!IsTableNameSafe(seller)) throw base::Error("O código de vendedor '" + seller + "' não pode formar o nome de uma tabela");
    return seller;
}
