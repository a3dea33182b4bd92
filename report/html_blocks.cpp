/*
 * Builds HTML blocks by joining strings. A table's header is fixed when it is constructed, and its
 * rows accumulate until html() joins the parts.
 */
#include "report/html_blocks.h"

#include "report/html_text.h"

namespace kv {

std::string htmlSection(std::string_view id, std::string_view heading, const std::string& body) {
    // The heading's id is the section id plus "-heading", which aria-labelledby names.
    const std::string name(id);
    return "<section id=\"" + name + "\" aria-labelledby=\"" + name + "-heading\">\n<h2 id=\"" +
           name + "-heading\">" + htmlText(heading) + "</h2>\n" + body + "</section>\n";
}

std::string htmlParagraph(std::string_view text) {
    return "<p>" + htmlText(text) + "</p>\n";
}

HtmlTable::HtmlTable(std::string_view caption, std::vector<Column> columns)
    : columns_(std::move(columns)) {
    head_ = "<table>\n<caption>" + htmlText(caption) + "</caption>\n<thead><tr>";
    for (const Column& column : columns_) {
        head_ += column.number ? "<th scope=\"col\" class=\"number\">" : "<th scope=\"col\">";
        head_ += htmlText(column.heading) + "</th>";
    }
    head_ += "</tr></thead>\n<tbody>\n";
}

void HtmlTable::row(const std::vector<std::string>& cells) {
    rows_ += "<tr>";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A cell beyond the declared columns is still written, as a plain cell.
        const bool number = i < columns_.size() && columns_[i].number;
        rows_ += (number ? "<td class=\"number\">" : "<td>") + htmlText(cells[i]) + "</td>";
    }
    rows_ += "</tr>\n";
}

std::string HtmlTable::html() const {
    // The table is closed only here, so rows may be added before any call and html() may be called
    // more than once.
    return head_ + rows_ + "</tbody>\n</table>\n";
}

} // namespace kv
