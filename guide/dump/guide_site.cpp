// Writes the web site of a guide: every entry reachable from the menus (or the first record) along lines, see-also
// references, previous/next and parent links, each as a page. Page names come from entry positions only, never
// from the guide's texts, and every text is escaped; links are written only to entries, so each leads to a page.
#include "guide/dump/guide_site.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/guide_menu.h"
#include "guide/dump/html_text.h"
#include "guide/dump/long_lines.h"

namespace {

GuideMenuRecord Menu;

const char StyleSheet[] =
    "body { margin: 0; padding: 1em; background: #000; }\n"
    "main { display: inline-block; min-width: 80ch; padding: 0.5em 1ch; background: #0000AA; color: #55FFFF;\n"
    "       font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", monospace; line-height: 1.2; }\n"
    "h1, h2 { font-size: 1em; margin: 0.5em 0; color: #FFFF55; }\n"
    "pre { font-family: inherit; margin: 0.5em 0; white-space: pre; }\n"
    "ul { list-style: none; padding: 0; margin: 0.5em 0; }\n"
    "li { white-space: pre; }\n"
    "a { color: inherit; }\n"
    "a:focus, a:hover { background: #00AAAA; color: #000; }\n"
    "nav { margin: 0.5em 0; }\n"
    "nav a { margin-right: 1ch; }\n"
    ".bold { color: #FFFF55; font-weight: bold; }\n"
    ".underline { color: #FF55FF; text-decoration: underline; }\n"
    ".reverse { background: #00AAAA; color: #000; }\n";

std::string PageName(int32_t position) { return "entry" + std::to_string(position) + ".html"; }

bool IsEntry(int32_t position) { return EntryKindAt(position) != NoEntryKind; }

// A link to the entry's page, or the text alone when the position holds no entry.
std::string LinkOrText(int32_t target, const std::string& html, const char* cssClass, const char* rel = nullptr) {
    std::string classes = cssClass ? std::string(" class=\"") + cssClass + "\"" : "";
    if (!IsEntry(target)) return "<span" + classes + ">" + html + "</span>";
    std::string relation = rel ? std::string(" rel=\"") + rel + "\"" : "";
    return "<a" + classes + relation + " href=\"" + PageName(target) + "\">" + html + "</a>";
}

std::string PageStart(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
           "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<main>\n";
}

const char PageEnd[] = "</main>\n</body>\n</html>\n";

class SiteWriter {
public:
    SiteWriter(const std::string& folder, std::string& error) : folder_(folder), error_(error) {}

    bool Write() {
        title_ = PlainHtml(GuideFile.title);
        if (!WriteIndex()) return false;
        while (!queue_.empty()) {
            int32_t position = queue_.front();
            queue_.pop_front();
            if (!written_.insert(position).second || !IsEntry(position)) continue;
            if (!WriteEntry(position)) return false;
        }
        return WriteFile("style.css", StyleSheet);
    }

private:
    bool WriteFile(const std::string& name, const std::string& content) {
        errno = 0;
        std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (out) return true;
        error_ = "cannot write " + folder_ + "/" + name + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }

    bool WriteIndex() {
        std::string page = PageStart(title_) + "<h1 class=\"title\">" + title_ + "</h1>\n<pre class=\"credits\">";
        uint8_t lastCredit = GuideCreditCount;
        while (lastCredit > 0 && GuideCredit(lastCredit).Length() == 0) --lastCredit;
        for (uint8_t i = 1; i <= lastCredit; ++i)
            page += "<span class=\"line\">" + PlainHtml(GuideCredit(i)) + "</span>\n";
        page += "</pre>\n<nav class=\"menus\">\n";
        for (uint8_t m = 1; m <= GuideFile.menuCount; ++m) {
            ReadMenu(GuideMenuPosition(m), Menu);
            page += "<section class=\"menu\">\n<h2>" + PlainHtml(Menu.title) + "</h2>\n<ul>\n";
            for (uint16_t j = 1; j <= Menu.itemCount; ++j) {
                page +=
                    "<li>" + LinkOrText(MenuItemTarget(Menu, j), PlainHtml(MenuItemText(Menu, j)), "item") + "</li>\n";
                queue_.push_back(MenuItemTarget(Menu, j));
            }
            page += "</ul>\n</section>\n";
            ReleaseMenu(Menu);
        }
        if (GuideFile.menuCount == 0) {
            page += "<ul>\n<li>" + LinkOrText(GuideHeaderSize(), "First entry", "item") + "</li>\n</ul>\n";
            queue_.push_back(GuideHeaderSize());
        }
        return WriteFile("index.html", page + "</nav>\n" + PageEnd);
    }

    // The links above an entry: the menus, its parent, and for a long entry the previous and next entry.
    std::string Navigation(int32_t parent, const int32_t* previous, const int32_t* next) {
        std::string nav = "<nav class=\"links\">\n<a rel=\"index\" href=\"index.html\">Menus</a>\n";
        if (IsEntry(parent)) nav += LinkOrText(parent, "Up", "up", "up") + "\n";
        queue_.push_back(parent);
        if (previous && IsEntry(*previous)) nav += LinkOrText(*previous, "Previous", "previous", "prev") + "\n";
        if (next && IsEntry(*next)) nav += LinkOrText(*next, "Next", "next", "next") + "\n";
        return nav + "</nav>\n";
    }

    bool WriteEntry(int32_t position) {
        std::string page;
        if (EntryKindAt(position) == ShortEntryKind) {
            ReadShortEntry(position, ShortEntry);
            page = PageStart(title_ + ": " + HtmlOf(LineText(ShortLineText(ShortEntry, 1)))) +
                   Navigation(ShortEntry.parentPosition, nullptr, nullptr) + "<ul class=\"entry short\">\n";
            for (uint16_t i = 1; i <= ShortEntry.lineCount; ++i) {
                int32_t target = ShortLineTarget(ShortEntry, i);
                page += "<li>" + LinkOrText(target, LineHtml(ShortLineText(ShortEntry, i)), "line") + "</li>\n";
                queue_.push_back(target);
            }
            page += "</ul>\n";
            ReleaseShortEntry(ShortEntry);
        } else {
            ReadLongEntry(position, LongEntry);
            int32_t previous = PreviousEntry(LongEntry), next = NextEntry(LongEntry);
            page = PageStart(title_ + ": " + HtmlOf(LineText(LongLineText(LongEntry, 1)))) +
                   Navigation(LongEntry.parentPosition, &previous, &next) + "<pre class=\"entry long\">";
            for (uint16_t i = 1, count = DumpedLongLines(); i <= count; ++i)
                page += "<span class=\"line\">" + LineHtml(LongLineText(LongEntry, i)) + "</span>\n";
            page += "</pre>\n";
            if (LongEntry.seeAlsoCount > 0) page += "<nav class=\"see-also\">See also:\n";
            for (uint16_t i = 1; i <= LongEntry.seeAlsoCount; ++i) {
                page += LinkOrText(SeeAlsoTarget(LongEntry, i), PlainHtml(SeeAlsoText(LongEntry, i)), "see") + "\n";
                queue_.push_back(SeeAlsoTarget(LongEntry, i));
            }
            if (LongEntry.seeAlsoCount > 0) page += "</nav>\n";
            queue_.push_back(previous);
            queue_.push_back(next);
            ReleaseLongEntry(LongEntry);
        }
        return WriteFile(PageName(position), page + PageEnd);
    }

    std::string folder_;
    std::string& error_;
    std::string title_;
    std::deque<int32_t> queue_;
    std::set<int32_t> written_;
};

}  // namespace

bool WriteGuideSite(const char* dosPath, const std::string& folder, std::string& error) {
    Text path;
    AssignText(path, dosPath, unsigned(std::strlen(dosPath)));
    if (!OpenGuide(path)) {
        error = "not a guide file";
        return false;
    }
    bool written = false;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        error = "cannot make the folder " + folder + ": " + std::strerror(errno);
    else written = SiteWriter(folder, error).Write();
    CloseGuide();
    return written;
}
