// The viewer over damaged guides: seeded random key sequences, every key the viewer knows, over guides cut short,
// with corrupted headers and counts and with positions pointing anywhere. Every popup must end (a bound on the keys
// it may ask for), and give back every heap byte it took; the sanitized build runs the same test.
#include "tests/viewer/viewer_fixture.h"
#include <signal.h>
#include <unistd.h>
#include <random>
#include "guide/compiler/guide_source.h"
#include "runtime/heap.h"
#include "viewer/viewer_state.h"

namespace {

const char* const Source = R"(title Damaged guide
credit A guide to be broken
menu Topics
item Commands -> commands
item Codes -> codes
item Nowhere -> @999999
menu More
item Chain -> del
item Short -> second
short commands
line COPY    copies files -> copy
line DEL     deletes files -> del
line CODES   colours -> codes
line nowhere -> none
line odd -> @400
line second list -> second
long copy
line ^BCOPY^B source target
line
line Copies one or more files.
line Copy copy copy copy, copies.
see DEL -> del
see Codes -> codes
see Back -> commands
long del
line ^BDEL^B name
line Deletes a file: del del del.
see COPY -> copy
long codes
line ^A1Ecolour^N ^Rreverse^R ^Uunder^N ^C41 ^^ ^x
line \xFF\x05five spaces
packspaces
line runs      of    spaces
short second
line back to the commands -> commands
line to copy -> copy
line to del -> del
line and so on -> codes
)";

enum : size_t { HeaderSize = 378 };
enum : uint8_t { ScrollLock = 0x10 };

// Thrown by the key source when a popup asks for more keys than its script and the closing keys allow.
struct KeyLoopBoundExceeded {};

std::vector<uint8_t> Encode(int32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Writes bytes at `at` as the compiler stores them: XOR 1Ah behind the header.
void Put(std::vector<uint8_t>& guide, size_t at, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size() && at + i < guide.size(); ++i)
        guide[at + i] = at + i >= HeaderSize ? uint8_t(bytes[i] ^ 0x1A) : bytes[i];
}

class Damage {
public:
    Damage(const BuiltGuide& guide, uint32_t seed) : guide_(guide), random_(seed) {
        for (const auto& entry : guide.entries) records_.push_back(entry.second);
        records_.insert(records_.end(), guide.menus.begin(), guide.menus.end());
    }

    // One to three kinds of damage, each at a place of its own.
    std::vector<uint8_t> Next(std::string& what) {
        std::vector<uint8_t> bytes = guide_.bytes;
        what.clear();
        for (int n = Below(3) + 1; n > 0; --n) {
            switch (Below(5)) {
            case 0: {  // cut short: inside the header, a record or between them
                size_t length = Below(uint32_t(bytes.size()));
                bytes.resize(length);
                what += "cut at " + std::to_string(length) + "; ";
                break;
            }
            case 1: {  // the header's menu count
                uint8_t count = uint8_t(Below(256));
                if (bytes.size() > 6) bytes[6] = count;
                what += "menu count " + std::to_string(count) + "; ";
                break;
            }
            case 2: {  // a record's size, line count or see-also count
                size_t at = size_t(records_[Below(uint32_t(records_.size()))]) + 2 + 2 * Below(3);
                uint16_t count = Below(2) ? uint16_t(Below(0x10000)) : uint16_t(Below(600));
                Put(bytes, at, {uint8_t(count), uint8_t(count >> 8)});
                what += "count " + std::to_string(count) + " at " + std::to_string(at) + "; ";
                break;
            }
            case 3: {  // a position anywhere: inside the file, past its end, negative, or any value
                size_t at = HeaderSize + Below(uint32_t(bytes.size() > HeaderSize ? bytes.size() - HeaderSize : 1));
                int32_t value = AnyPosition(uint32_t(bytes.size()));
                Put(bytes, at, Encode(value));
                what += "position " + std::to_string(value) + " at " + std::to_string(at) + "; ";
                break;
            }
            default: {  // noise
                for (int k = Below(16) + 1; k > 0 && !bytes.empty(); --k)
                    bytes[Below(uint32_t(bytes.size()))] ^= uint8_t(1 + Below(255));
                what += "noise; ";
                break;
            }
            }
        }
        return bytes;
    }

    uint32_t Below(uint32_t n) { return n == 0 ? 0 : uint32_t(random_() % n); }

private:
    int32_t AnyPosition(uint32_t size) {
        switch (Below(5)) {
        case 0: return int32_t(Below(size + 1));
        case 1: return records_[Below(uint32_t(records_.size()))] + int32_t(Below(40)) - 20;
        case 2: return int32_t(size + Below(100000));
        case 3: return -int32_t(Below(100)) - 1;
        default: return int32_t(random_());
        }
    }

    const BuiltGuide& guide_;
    std::mt19937 random_;
    std::vector<int32_t> records_;
};

// Random key scripts over every key the viewer, its menus, dialogs and line editor act on.
class KeyScript {
public:
    explicit KeyScript(uint32_t seed) : random_(seed) {}

    // Without `mayEnd` the script holds no key that ends the popup by itself (F10, Esc), so it is read to its end.
    std::vector<uint16_t> Make(size_t length, bool mayEnd) {
        using namespace SimulatedPc;
        static const uint16_t keys[] = {KeyUp,       KeyDown,      KeyLeft,     KeyRight,    KeyPgUp,     KeyPgDn,
                                        KeyHome,     KeyEnd,       KeyUp,       KeyDown,     KeyLeft,     KeyRight,
                                        KeyEnter,    KeyEnter,     KeyEnter,    KeyF1,       KeyF9,       KeyIns,
                                        KeyDel,      KeyBackspace, KeyTab,      KeySpace,    KeyFor('+'), KeyFor('-'),
                                        KeyFor('+'), KeyFor('-'),  KeyFor('c'), KeyFor('o'), KeyFor('p'), KeyFor('y'),
                                        KeyFor('D'), KeyFor('e'),  KeyF2};
        std::vector<uint16_t> script;
        while (script.size() < length) {
            uint32_t pick = uint32_t(random_() % 1000);
            if (pick < 25) {
                // Options > Database when the focus is on Expand, then the box's keys.
                for (uint16_t key : {KeyRight, KeyRight, KeyHome, KeyEnter}) script.push_back(key);
            } else if (pick < 27) {
                if (mayEnd) script.push_back(KeyF10);
            } else if (pick < 32) {
                if (mayEnd) script.push_back(KeyEsc);  // leaves a dialog, goes back, or ends the popup at the top
            } else if (pick < 52) {
                script.push_back(ScrollLockToggle);
            } else {
                script.push_back(keys[random_() % (sizeof keys / sizeof keys[0])]);
            }
        }
        return script;
    }

    enum : uint16_t { ScrollLockToggle = 0xFFFF };  // not a key: Scroll Lock changes its state

private:
    std::mt19937 random_;
};

// Feeds a script to the popup, then keys that leave every dialog and the viewer; past that bound the popup hangs.
class BoundedKeys {
public:
    explicit BoundedKeys(std::vector<uint16_t> script) : script_(std::move(script)) {
        SimulatedPc::SetKeySource([this](bool, uint16_t& code) { return Next(code); });
    }
    ~BoundedKeys() { SimulatedPc::SetKeySource(nullptr); }
    size_t KeysRead() const { return next_ + closing_; }

private:
    enum : size_t { ClosingKeys = 300, PollLimit = 200000 };

    bool Next(uint16_t& code) {
        if (++asked_ > script_.size() + ClosingKeys + PollLimit) throw KeyLoopBoundExceeded();
        while (next_ < script_.size() && script_[next_] == KeyScript::ScrollLockToggle) {
            scrollLock_ = !scrollLock_;
            SimulatedPc::SetKeyboardFlags(scrollLock_ ? ScrollLock : 0);
            ++next_;
        }
        if (next_ < script_.size()) {
            code = script_[next_++];
            return true;
        }
        if (scrollLock_) SimulatedPc::SetKeyboardFlags(0);
        scrollLock_ = false;
        if (closing_ >= ClosingKeys) throw KeyLoopBoundExceeded();
        static const uint16_t closing[] = {SimulatedPc::KeyEsc, SimulatedPc::KeyEsc, SimulatedPc::KeyF10};
        code = closing[closing_++ % 3];
        return true;
    }

    std::vector<uint16_t> script_;
    size_t next_ = 0, asked_ = 0, closing_ = 0;
    bool scrollLock_ = false;
};

// A popup that loops without asking for keys is ended from outside.
void Watchdog(int) {
    static const char message[] = "a popup over a damaged guide did not end\n";
    ssize_t ignored = write(2, message, sizeof message - 1);
    (void)ignored;
    abort();
}

}  // namespace

TEST_F(ViewerBench, RandomKeysOverDamagedGuidesNeverCrashHangOrKeepMemory) {
    BuiltGuide guide = BuildGuide(Source);
    ASSERT_TRUE(guide.ok) << guide.error;
    signal(SIGALRM, Watchdog);
    enum { Guides = 150, PopupsEach = 4 };
    size_t keys = 0, popupsEnded = 0, noGuide = 0;
    for (uint32_t seed = 1; seed <= Guides; ++seed) {
        Damage damage(guide, seed);
        std::string what, otherWhat;
        std::vector<uint8_t> damaged = damage.Next(what), other = damage.Next(otherWhat);
        drive_.Write("TEST.NG", std::string(damaged.begin(), damaged.end()));
        drive_.Write("OTHER.NG", std::string(other.begin(), other.end()));
        drive_.Write("SOUND.NG", std::string(guide.bytes.begin(), guide.bytes.end()));
        Boot();
        KeyScript scripts(seed);
        for (int popup = 1; popup <= PopupsEach; ++popup) {
            // Mostly a few hundred keys; every fourth popup a long sequence read to its end.
            bool longScript = popup == PopupsEach;
            size_t length = longScript ? 2000 + damage.Below(2000) : 20 + damage.Below(400);
            std::vector<uint16_t> script = scripts.Make(length, !longScript);
            SCOPED_TRACE("guide " + std::to_string(seed) + " (" + what + "), other (" + otherWhat + "), popup " +
                         std::to_string(popup));
            uint16_t freeBefore = FreeHeapBytes();
            BoundedKeys source(script);
            alarm(120);
            bool ended = false;
            try {
                ended = Popup({});
            } catch (const KeyLoopBoundExceeded&) {
                ADD_FAILURE() << "the popup asked for keys past its bound";
            }
            alarm(0);
            EXPECT_TRUE(ended);
            if (!ended) break;
            EXPECT_EQ(FreeHeapBytes(), freeBefore);
            keys += source.KeysRead();
            noGuide += ViewerState.noDatabase;
            ++popupsEnded;
        }
    }
    EXPECT_EQ(popupsEnded, size_t(Guides * PopupsEach));
    std::printf("%zu popups over damaged guides (%zu without a guide), %zu keys read\n", popupsEnded, noGuide, keys);
}
