// Walks the guide breadth first from its menus along lines, see-also references, previous/next and parent links,
// reading each entry whole once, and names the pages.
#include "guide/dump/site_entries.h"

#include <deque>

#include "guide/entries.h"
#include "guide/guide_file.h"
#include "guide/dump/html_text.h"
#include "guide/dump/page_names.h"

namespace {

struct Link {
    int32_t position;
    std::string label;  // code page 437, display codes interpreted; "" none
};

}  // namespace

// Folds each run of blanks and tabs into one blank and drops those at both ends. Column gaps are
// lost with them, so columns have to be found in the text before this.
std::string TidyText(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Offsets where columns start: after two blanks or one tab. "a b  c\td" gives 0, 5 and 7.
std::vector<size_t> ColumnStarts(const std::string& text) {
    std::vector<size_t> starts;
    // Starts as if a gap had just passed, so that text at offset 0 opens a column as well.
    int blanks = 2;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t') {
            blanks += text[i] == '\t' ? 2 : 1;
            continue;
        }
        if (blanks >= 2) starts.push_back(i);
        blanks = 0;
    }
    return starts;
}

std::vector<std::string> Columns(const std::string& text) {
    std::vector<size_t> starts = ColumnStarts(text);
    std::vector<std::string> columns;
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        columns.push_back(TidyText(text.substr(starts[k], end - starts[k])));
    }
    return columns;
}

// Two blanks are enough for ColumnStarts to see a gap, so the joined text splits into the same
// columns again.
std::string JoinColumns(const std::vector<std::string>& columns) {
    std::string joined;
    for (const std::string& column : columns) joined += (joined.empty() ? "" : "  ") + column;
    return joined;
}

// The pointer leads into the `entries` vector and holds only until that grows; null when no entry
// was read at the position.
const SiteEntry* SiteGuide::Find(int32_t position) const {
    auto at = entryAt.find(position);
    return at == entryAt.end() ? nullptr : &entries[at->second];
}

// Needs the guide already open, and an empty `guide`, since entries are appended and found by
// index. The walk comes first, then the titles, then the page names, which depend on all the
// stems.
void ReadSiteGuide(TextRef path, SiteGuide& guide) {
    guide.title.assign(GuideFile.title.chars, GuideFile.title.length);
    for (uint8_t i = 1; i <= GuideCreditCount; ++i) {
        TextRef credit = GuideCredit(i);
        guide.credits.emplace_back(credit.Chars(), credit.Length());
    }
    while (!guide.credits.empty() && guide.credits.back().empty()) guide.credits.pop_back();
    std::deque<Link> queue;
    std::map<int32_t, std::string> labels;
    std::vector<int32_t> menus = WholeMenuPositions(path);
    guide.menus.resize(menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        ReadWholeMenu(menus[m], guide.menus[m]);
        const WholeMenu& menu = guide.menus[m];
        for (size_t j = 0; j < menu.items.size(); ++j) queue.push_back({menu.targets[j], menu.items[j]});
    }
    if (menus.empty()) queue.push_back({GuideHeaderSize(), ""});
    for (; !queue.empty(); queue.pop_front()) {
        // The reference stays good while links are appended, because push_back on a deque does not
        // move its elements; the link is popped only at the end of the turn.
        const Link& link = queue.front();
        std::string& label = labels[link.position];
        // The first label that is not blank wins. This stands before the check for entries already
        // read, so that a later link can still name an entry first reached by an unlabelled one.
        if (TidyText(label).empty()) label = link.label;
        // Previous, next and parent links lead in circles; skipping positions already read is what
        // ends the walk.
        if (guide.entryAt.count(link.position) || EntryKindAt(link.position) == NoEntryKind) continue;
        guide.entryAt[link.position] = guide.entries.size();
        guide.entries.push_back({link.position, {}, "", {}, ""});
        WholeEntry& entry = guide.entries.back().record;
        ReadWholeEntry(link.position, entry);
        for (size_t i = 0; i < entry.targets.size(); ++i) queue.push_back({entry.targets[i], LineText(entry.lines[i])});
        for (size_t i = 0; i < entry.seeAlsoTargets.size(); ++i)
            queue.push_back({entry.seeAlsoTargets[i], entry.seeAlsoTexts[i]});
        queue.push_back({entry.previousPosition, ""});
        queue.push_back({entry.nextPosition, ""});
        queue.push_back({entry.parentPosition, ""});
    }
    std::vector<std::string> stems;
    for (SiteEntry& site : guide.entries) {
        // Titles wait until the walk is over, since any link may have supplied the label. Without
        // one, the first line that shows text serves.
        std::string named = labels[site.position];
        for (size_t i = 0; TidyText(named).empty() && i < site.record.lines.size(); ++i)
            named = LineText(site.record.lines[i]);
        site.title = TidyText(named);
        site.titleColumns = Columns(named);
        if (site.title.empty()) site.title = "Entry at " + std::to_string(site.position);
        if (site.titleColumns.empty()) site.titleColumns.push_back(site.title);
        // The stem comes from the untidied text, where the column gap still shows: "Open  DOS 3Dh"
        // has the title "Open DOS 3Dh" but the page open.html.
        stems.push_back(PageStem(named));
    }
    std::vector<std::string> names = PageNames(stems, {"index", "a-z"});
    for (size_t i = 0; i < names.size(); ++i) guide.entries[i].page = names[i];
}
