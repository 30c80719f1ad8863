// Linking a parsed guide: labels resolved, parents and previous/next chains filled in.
#include "guide/compiler/source_model.h"

#include <deque>

namespace guide_compiler {

int32_t Resolve(const Guide& g, const Target& t) {
    if (t.label.empty()) return t.position;
    auto found = g.labels.find(t.label);
    if (found == g.labels.end())
        throw Failure{"line " + std::to_string(t.sourceLine) + ": unknown label '" + t.label + "'"};
    return g.entries[found->second].position;
}

namespace {

const Entry* EntryAt(const Guide& g, const std::map<int32_t, size_t>& byPosition, int32_t position) {
    auto found = byPosition.find(position);
    return found == byPosition.end() ? nullptr : &g.entries[found->second];
}

}  // namespace

// Parents: an entry reached from a menu item has no parent entry and names that item; one reached from a line of
// a short entry names that entry and line; a see-also target names the long entry that refers to it; an entry
// reached along previous/next links shares the parent of the entry that links to it. The first way found, in
// breadth-first order from the menus (or from the first entry when there are none), wins; explicit fields win.
void LinkParents(Guide& g) {
    std::map<int32_t, size_t> byPosition;
    for (size_t i = 0; i < g.entries.size(); ++i) byPosition[g.entries[i].position] = i;
    std::deque<size_t> queue;
    auto offer = [&](int32_t position, const Parent& p) {
        auto found = byPosition.find(position);
        if (found == byPosition.end() || g.entries[found->second].parent) return;
        g.entries[found->second].parent = p;
        queue.push_back(found->second);
    };
    for (size_t m = 0; m < g.menus.size(); ++m)
        for (size_t j = 0; j < g.menus[m].items.size(); ++j)
            offer(Resolve(g, g.menus[m].items[j].target), Parent{-1, -1, uint16_t(m), uint16_t(j)});
    if (g.menus.empty() && !g.entries.empty()) offer(g.entries[0].position, Parent{});
    for (;;) {
        while (!queue.empty()) {
            Entry& e = g.entries[queue.front()];
            queue.pop_front();
            Parent here = *e.parent;
            if (!e.isLong) {
                for (size_t i = 0; i < e.lines.size(); ++i)
                    offer(Resolve(g, e.lines[i].target), Parent{e.position, int32_t(i), here.menu, here.item});
            } else {
                for (const Reference& r : e.seeAlso)
                    offer(Resolve(g, r.target), Parent{e.position, -1, here.menu, here.item});
                if (e.previous) offer(Resolve(g, *e.previous), here);
                if (e.next) offer(Resolve(g, *e.next), here);
            }
        }
        // Entries nobody leads to start a tree of their own.
        size_t i = 0;
        while (i < g.entries.size() && g.entries[i].parent) ++i;
        if (i == g.entries.size()) break;
        offer(g.entries[i].position, Parent{});
    }
    for (Entry& e : g.entries) {
        if (e.parentTarget) {
            e.parent->position = Resolve(g, *e.parentTarget);
            e.parent->line = e.parentLineGiven;
        }
        if (e.menuItemGiven) {
            e.parent->menu = e.menuItemGiven->first;
            e.parent->item = e.menuItemGiven->second;
        }
    }
}

// Previous/next: the long entries that a short entry's lines lead to, and whose parent it is, form a chain in line
// order. Explicit links win.
void LinkChains(Guide& g) {
    std::map<int32_t, size_t> byPosition;
    for (size_t i = 0; i < g.entries.size(); ++i) byPosition[g.entries[i].position] = i;
    for (Entry& s : g.entries) {
        if (s.isLong) continue;
        std::vector<Entry*> chain;
        for (const Reference& r : s.lines) {
            Entry* e = const_cast<Entry*>(EntryAt(g, byPosition, Resolve(g, r.target)));
            if (!e || !e->isLong || e->parent->position != s.position) continue;
            bool seen = false;
            for (Entry* c : chain) seen = seen || c == e;
            if (!seen) chain.push_back(e);
        }
        for (size_t i = 0; i < chain.size(); ++i) {
            if (i > 0) chain[i]->previousPosition = chain[i - 1]->position;
            if (i + 1 < chain.size()) chain[i]->nextPosition = chain[i + 1]->position;
        }
    }
    for (Entry& e : g.entries) {
        if (e.previous) e.previousPosition = Resolve(g, *e.previous);
        if (e.next) e.nextPosition = Resolve(g, *e.next);
    }
}

}  // namespace guide_compiler
