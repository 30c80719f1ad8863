// Guide source compiler: parses the source, lays it out, links labels, parents and chains, and encodes it.
#include "guide/compiler/guide_source.h"

#include "guide/compiler/source_model.h"

using namespace guide_compiler;

BuiltGuide BuildGuide(const std::string& source) {
    BuiltGuide result;
    Guide g;
    Parse(source, g, result.error);
    if (!result.error.empty()) return result;
    try {
        Layout(g);
        LinkParents(g);
        LinkChains(g);
        if (g.title.empty()) throw Failure{"no title (a guide without a title does not open)"};
        Write(g, result.bytes);
    } catch (const Failure& f) {
        result.error = f.message;
        result.bytes.clear();
        return result;
    }
    for (const Entry& e : g.entries) result.entries[e.label] = e.position;
    for (const Menu& m : g.menus) result.menus.push_back(m.position);
    result.ok = true;
    return result;
}
