/*
 * Packs many keys into few statements: numbers as text in a fixed count of list parameters, keys
 * of any type bound slot by slot, or runs of consecutive numbers as ranges. Each reader fills its
 * block's spare parameters and runs inside ReadOrGiveUp, which turns a base::Error into false
 * unless the connection's faults have tripped. Listed and slotted reads report a row by its key's
 * index; ReadRanges leaves the callback to tell which number a row belongs to.
 */
#include "generation/KeyedReads.h"

#include <algorithm>

#include "base/Error.h"
#include "data/ModuloDados.h"

namespace generation {

bool ReadOrGiveUp(db::Query& query, const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const base::Error&) {
        // A tripped fault goes on to the caller before the query is closed; exceptions other than
        // base::Error pass through as well.
        if (query.GetConnection().Faults().Tripped()) throw;
        query.Close();
        return false;
    }
}

bool ReadsManyKeysAtOnce(TMD& md) { return !md.ZConnection1.HostName.empty(); }

bool ReadListedKeys(db::Query& query, const db::KeyedSelect& select, const std::vector<std::int64_t>& numbers,
                    const std::function<void(db::Query&, int)>& bindOthers,
                    const std::function<void(std::size_t)>& row, bool keepOpen) {
    std::vector<std::string> lists(1);
    for (std::int64_t number : numbers) {
        const std::string item = std::to_string(number) + ",";
        // The comma counts towards the room, and a new list starts before the limit is passed, so
        // no number is split between two lists.
        if (lists.back().size() + item.size() > db::ListedKeysRoom) lists.emplace_back();
        lists.back() += item;
    }
    if (lists.size() > db::ListedKeysLists) return false;
    // Spare lists are bound as empty strings, so bindOthers starts at the same parameter however
    // many numbers there are.
    lists.resize(db::ListedKeysLists);
    return ReadOrGiveUp(query, [&] {
        query.SetBlock(db::ListedKeysBlock(select));
        for (std::size_t l = 0; l < lists.size(); ++l) query.ParamAsString(static_cast<int>(l), lists[l]);
        bindOthers(query, static_cast<int>(db::ListedKeysLists));
        if (keepOpen) {
            query.Open();
            return;
        }
        query.OpenEach([&] { row(static_cast<std::size_t>(query.FieldByName(db::KeyPlaceColumn).AsInteger())); });
    });
}

bool ReadSlottedKeys(db::Query& query, const db::KeyedSelect& select, std::size_t keys,
                     const std::function<void(db::Query&, int, std::size_t)>& bindKey,
                     const std::function<void(std::size_t)>& row) {
    const std::size_t slots = std::min(keys, db::MaxKeySlots);
    const int perKey = static_cast<int>(select.keys.size());
    return ReadOrGiveUp(query, [&] {
        // If slots is 4, 10 keys take three passes, first being 0, 4 and 8; the last binds 2 keys
        // and fills 2 slots with NULL.
        for (std::size_t first = 0; first < keys; first += slots) {
            const std::size_t count = std::min(slots, keys - first);
            query.SetBlock(db::SlottedKeysBlock(select, slots));
            query.ParamAsInteger(0, static_cast<std::int64_t>(count));
            for (std::size_t s = 0; s < slots; ++s) {
                // Parameter 0 holds the count, so with two columns per key slot 3 starts at 1 + 3
                // * 2 = 7.
                const int param = 1 + static_cast<int>(s) * perKey;
                if (s < count) {
                    bindKey(query, param, first + s);
                } else {
                    for (int k = 0; k < perKey; ++k) query.ParamAsNull(param + k);
                }
            }
            query.OpenEach([&] {
                row(first + static_cast<std::size_t>(query.FieldByName(db::KeyPlaceColumn).AsInteger()));
            });
        }
    });
}

bool ReadRanges(db::Query& query, const db::RangedSelect& select, const std::vector<std::int64_t>& numbers,
                const std::function<void(db::Query&, int)>& bindOthers, const std::function<void()>& row) {
    // Each statement's lists, filled one after the other.
    std::vector<std::vector<std::string>> statements;
    for (std::size_t i = 0; i < numbers.size();) {
        // Numbers 4, 5, 6, 9 become the ranges 4 to 6 and 9 to 9.
        std::size_t end = i + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
        const std::string entry = db::RangeEntry(numbers[i], numbers[end - 1]);
        if (statements.empty() || statements.back().back().size() + entry.size() > db::ListedKeysRoom) {
            if (statements.empty() || statements.back().size() == db::ListedKeysLists) statements.emplace_back();
            statements.back().emplace_back();
        }
        statements.back().back() += entry;
        i = end;
    }
    return ReadOrGiveUp(query, [&] {
        for (std::vector<std::string>& lists : statements) {
            lists.resize(db::ListedKeysLists);
            query.SetBlock(db::RangedKeysBlock(select));
            for (std::size_t l = 0; l < lists.size(); ++l) query.ParamAsString(static_cast<int>(l), lists[l]);
            bindOthers(query, static_cast<int>(db::ListedKeysLists));
            query.OpenEach(row);
        }
    });
}

}  // namespace generation
