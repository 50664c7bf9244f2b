#pragma once
// A query dataset: statement lines, joined by line breaks when sent, and
// parameters :Par0, :Par1, ... bound by position.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "db/dataset/Dataset.h"
#include "db/sql/Block.h"

namespace db {

class Query : public Dataset {
public:
    explicit Query(Connection& connection);
    ~Query() override;

    void SqlClear();                      // closes the dataset first
    void SqlAdd(const std::string& line); // closes the dataset first
    const std::string& SqlText() const { return text_; }

    // The statement-building rule: close, clear, then add the lines one at
    // a time. Parameters are bound afterwards.
    void SetStatement(std::initializer_list<std::string> lines);
    // The same for an EXECUTE BLOCK: its inputs are bound by position, as
    // :Par0, :Par1, ... are, and its text is sent as it stands.
    void SetBlock(const Block& block);

    // The type the caller chose travels with the value; the server converts
    // it to the column's own type.
    void ParamAsInteger(int index, std::int64_t value);
    void ParamAsString(int index, const std::string& value);
    void ParamAsDateTime(int index, const base::DateTime& value);
    void ParamAsNull(int index);

    // A statement without rows; connects when needed. Returns the number of
    // rows it touched.
    unsigned long long ExecSql();
    // The same, its rows counted for the run log under countAs as kind (in
    // a group, once the group commits).
    unsigned long long ExecSql(const std::string& countAs, WriteKind kind);

protected:
    const std::string& SelectText() const override { return text_; }
    Markers SelectMarkers() const override { return markers_; }
    std::vector<InParam> SelectParameters(const std::vector<int>& markerParameter) const override;

private:
    std::string text_;  // the lines so far, joined
    bool empty_ = true;
    Markers markers_ = Markers::Named;
    std::unique_ptr<ParameterList> params_;
};

}  // namespace db
