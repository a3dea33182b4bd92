#pragma once
// The blocks the report page is built of: sections under a heading, and tables of
// figures. Every text a block is given is escaped here, so no figure from the records
// can become markup.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A section with its heading; body is HTML already.
std::string htmlSection(std::string_view id, std::string_view heading, const std::string& body);
// A paragraph of text.
std::string htmlParagraph(std::string_view text);

class HtmlTable {
  public:
    struct Column {
        std::string_view heading;
        // Numbers align right, digit under digit.
        bool number = false;
    };

    HtmlTable(std::string_view caption, std::vector<Column> columns);
    // One cell a column.
    void row(const std::vector<std::string>& cells);
    std::string html() const;

  private:
    std::vector<Column> columns_;
    std::string head_;
    std::string rows_;
};

} // namespace kv
