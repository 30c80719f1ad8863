// Writes the web site of a guide: every entry reachable from the menus (or the first record) along lines, see-also
// references, previous/next and parent links, each as a page named after its title, every line with an anchor.
// Every text of the guide is escaped, and links are written only to entries that have a page, so that each leads to
// a page and an anchor of the site.
#include "guide/dump/guide_site.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/dump/html_text.h"
#include "guide/dump/page_names.h"
#include "guide/dump/site_entries.h"
#include "guide/dump/site_files.h"
#include "guide/dump/site_folder.h"
#include "guide/dump/site_search.h"

namespace {

const char UserStyleName[] = "user.css";

std::string Anchor(size_t line) { return "L" + std::to_string(line); }

// An entry's title as a heading or a link shows it: a list line's columns kept apart, as in the list.
std::string TitleHtml(const SiteEntry& entry) {
    std::string html;
    for (size_t i = 0; i < entry.titleColumns.size(); ++i)
        html += i == 0 ? HtmlOf(entry.titleColumns[i])
                       : " <span class=\"column\">" + HtmlOf(entry.titleColumns[i]) + "</span>";
    return html;
}

// The style of a line of a list, a menu or the credits that has columns: wrapped, it goes on under the second one
// (style.css indents other lines by two cells).
std::string Hang(const std::string& text) {
    std::vector<size_t> starts = ColumnStarts(text);
    return starts.size() < 2 ? "" : " style=\"--hang: " + std::to_string(starts[1]) + "ch\"";
}

class SiteWriter {
public:
    SiteWriter(const SiteGuide& guide, const SiteOptions& options, SiteFolder& folder, std::string& error)
        : guide_(guide), options_(options), folder_(folder), error_(error), title_(HtmlOf(guide.title)) {}

    bool Write() {
        if (!WriteIndex() || !WriteAz()) return false;
        for (const SiteEntry& entry : guide_.entries)
            if (!WriteEntry(entry)) return false;
        for (size_t i = 0; i < SiteFileCount; ++i)
            if (!folder_.Write(SiteFiles[i].name,
                               std::string(reinterpret_cast<const char*>(SiteFiles[i].bytes), SiteFiles[i].size),
                               error_))
                return false;
        if (!options_.styleSheet.empty() && !WriteUserStyle()) return false;
        return folder_.Write("search-index.js", SearchIndexScript(guide_), error_);
    }

private:
    bool WriteUserStyle() {
        std::ifstream in(options_.styleSheet, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        if (!in) {
            error_ = "cannot read the style sheet " + options_.styleSheet;
            return false;
        }
        return folder_.Write(UserStyleName, content.str(), error_);
    }

    // A link to the entry's page (at a line when `line` is not 0), or the text alone when no page holds an entry
    // there.
    std::string LinkOrText(int32_t target, const std::string& html, const char* cssClass, size_t line = 0,
                           const char* rel = nullptr) const {
        std::string classes = cssClass ? std::string(" class=\"") + cssClass + "\"" : "";
        const SiteEntry* entry = guide_.Find(target);
        if (entry == nullptr) return "<span" + classes + ">" + html + "</span>";
        std::string relation = rel ? std::string(" rel=\"") + rel + "\"" : "";
        std::string href = entry->page + (line ? "#" + Anchor(line) : "");
        return "<a" + classes + relation + " href=\"" + href + "\">" + html + "</a>";
    }

    // The page up to its main element; an entry's page names the entry's file position in it.
    std::string PageStart(const std::string& pageTitle, const std::string& links, int32_t position = -1) const {
        std::string page = "<!DOCTYPE html>\n<html lang=\"" + options_.language +
                           "\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                           pageTitle +
                           "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
                           "<link rel=\"stylesheet\" href=\"print.css\" media=\"print\">\n";
        if (!options_.styleSheet.empty())
            page += "<link rel=\"stylesheet\" href=\"" + std::string(UserStyleName) + "\">\n";
        return page +
               "<script src=\"search.js\" defer></script>\n</head>\n<body>\n<header class=\"site\">\n"
               "<nav class=\"links\">\n<a rel=\"index\" href=\"index.html\">Menus</a>\n"
               "<a class=\"az\" href=\"a-z.html\">A\u2013Z</a>\n" +
               links +
               "</nav>\n<form class=\"search\" role=\"search\" hidden>\n"
               "<input type=\"search\" name=\"q\" placeholder=\"Search (press /)\" aria-label=\"Search the guide\" "
               "autocomplete=\"off\">\n<span class=\"status\" role=\"status\" aria-live=\"polite\"></span>\n"
               "<ol class=\"results\"></ol>\n</form>\n</header>\n" +
               (position < 0 ? std::string("<main>\n") : "<main data-position=\"" + std::to_string(position) + "\">\n");
    }

    static constexpr const char* PageEnd = "</main>\n</body>\n</html>\n";

    bool WriteIndex() {
        std::string page = PageStart(title_, "") + "<h1 class=\"title\">" + title_ + "</h1>\n<pre class=\"credits\">";
        for (const std::string& credit : guide_.credits)
            page += "<span class=\"line\"" + Hang(credit) + ">" + HtmlOf(credit) + "</span>\n";
        page += "</pre>\n<nav class=\"menus\">\n";
        for (const WholeMenu& menu : guide_.menus) {
            page += "<section class=\"menu\">\n<h2>" + HtmlOf(menu.title) + "</h2>\n<ul>\n";
            for (size_t j = 0; j < menu.items.size(); ++j)
                page += "<li" + Hang(menu.items[j]) + ">" + LinkOrText(menu.targets[j], HtmlOf(menu.items[j]), "item") +
                        "</li>\n";
            page += "</ul>\n</section>\n";
        }
        if (guide_.menus.empty())
            page += "<ul>\n<li>" + LinkOrText(GuideHeaderSize(), "First entry", "item") + "</li>\n</ul>\n";
        return folder_.Write("index.html", page + "</nav>\n" + PageEnd, error_);
    }

    // Every entry by title, under the letter it sorts by.
    bool WriteAz() {
        std::vector<const SiteEntry*> sorted;
        for (const SiteEntry& entry : guide_.entries) sorted.push_back(&entry);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const SiteEntry* a, const SiteEntry* b) { return SortKey(a->title) < SortKey(b->title); });
        std::string page = PageStart(title_ + ": A\u2013Z", "") + "<h1>" + title_ +
                           ": every entry, A\u2013Z</h1>\n<div class=\"az\">\n";
        std::string group;
        for (const SiteEntry* entry : sorted) {
            std::string key = SortKey(entry->title);
            char first = key.empty() ? ' ' : key[0];
            std::string heading = first >= 'a' && first <= 'z'   ? std::string(1, char(first - 32))
                                  : first >= '0' && first <= '9' ? "0\u20139"
                                                                 : "\u2026";
            if (heading != group) {
                page += group.empty() ? "" : "</ul>\n";
                page += "<h2>" + heading + "</h2>\n<ul>\n";
                group = heading;
            }
            page += "<li><a class=\"entry-link\" href=\"" + entry->page + "\">" + TitleHtml(*entry) + "</a>" +
                    (entry->record.cut ? " <span class=\"damaged\">cut short</span>" : "") + "</li>\n";
        }
        page += group.empty() ? "</div>\n" : "</ul>\n</div>\n";
        return folder_.Write("a-z.html", page + PageEnd, error_);
    }

    // The links above an entry besides the menus and the A-Z page: its parent (at the line that leads here), and
    // for a long entry the previous and next entry.
    std::string Links(const WholeEntry& entry) const {
        std::string links;
        const SiteEntry* parent = guide_.Find(entry.parentPosition);
        if (parent != nullptr) {
            size_t line = entry.parentLine >= 0 && size_t(entry.parentLine) < parent->record.lines.size()
                              ? size_t(entry.parentLine) + 1
                              : 0;
            links += LinkOrText(entry.parentPosition, "Up", "up", line, "up") + "\n";
        }
        if (guide_.Find(entry.previousPosition))
            links += LinkOrText(entry.previousPosition, "Previous", "previous", 0, "prev") + "\n";
        if (guide_.Find(entry.nextPosition)) links += LinkOrText(entry.nextPosition, "Next", "next", 0, "next") + "\n";
        return links;
    }

    bool WriteEntry(const SiteEntry& site) {
        const WholeEntry& entry = site.record;
        std::string heading = TitleHtml(site);
        // A heading the entry's first line already shows is there for the page's outline only.
        bool shown = !entry.lines.empty() && TidyText(LineText(entry.lines[0])) == site.title;
        std::string page = PageStart(title_ + ": " + HtmlOf(site.title), Links(entry), site.position) +
                           (shown ? "<h1 class=\"entry-title shown\">" : "<h1 class=\"entry-title\">") + heading +
                           "</h1>\n";
        if (entry.cut)
            page +=
                "<p class=\"damaged\">The guide file ends inside this entry: what lay past its end is "
                "missing.</p>\n";
        if (entry.kind == ShortEntryKind) {
            page += "<ul class=\"entry short\">\n";
            for (size_t i = 0; i < entry.lines.size(); ++i)
                page += "<li id=\"" + Anchor(i + 1) + "\"" + Hang(LineText(entry.lines[i])) + ">" +
                        LinkOrText(entry.targets[i], LineHtml(entry.lines[i]), "line") + "</li>\n";
            page += "</ul>\n";
        } else {
            page += "<pre class=\"entry long\">";
            for (size_t i = 0; i < entry.lines.size(); ++i)
                page += "<span class=\"line\" id=\"" + Anchor(i + 1) + "\">" + LineHtml(entry.lines[i]) + "</span>\n";
            page += "</pre>\n";
            if (!entry.seeAlsoTexts.empty()) page += "<nav class=\"see-also\">See also:\n";
            for (size_t i = 0; i < entry.seeAlsoTexts.size(); ++i)
                page += LinkOrText(entry.seeAlsoTargets[i], HtmlOf(entry.seeAlsoTexts[i]), "see") + "\n";
            if (!entry.seeAlsoTexts.empty()) page += "</nav>\n";
        }
        return folder_.Write(site.page, page + PageEnd, error_);
    }

    const SiteGuide& guide_;
    const SiteOptions& options_;
    SiteFolder& folder_;
    std::string& error_;
    std::string title_;
};

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsLanguageTag(const std::string& tag) {
    size_t start = 0;
    for (size_t end; start <= tag.size(); start = end + 1) {
        end = std::min(tag.find('-', start), tag.size());
        if (end == start || end - start > 8) return false;
        for (size_t i = start; i < end; ++i)
            if (!IsLetterOrDigit(tag[i]) || (start == 0 && tag[i] >= '0' && tag[i] <= '9')) return false;
    }
    return true;
}

bool WriteGuideSite(const char* dosPath, const std::string& folder, const SiteOptions& options, std::string& error,
                    std::vector<std::string>& warnings) {
    Text path;
    AssignText(path, dosPath, unsigned(std::strlen(dosPath)));
    if (!OpenGuide(path)) {
        error = "not a guide file";
        return false;
    }
    SiteGuide guide;
    ReadSiteGuide(path, guide);
    CloseGuide();
    for (const SiteEntry& entry : guide.entries)
        if (entry.record.cut) warnings.push_back(CutEntryWarning(entry.title, entry.position));
    SiteFolder site;
    return site.Open(folder, options.replace, error) && SiteWriter(guide, options, site, error).Write() &&
           site.Commit(error);
}
