/*
 * Turns a SAVEDATA record into a BinaryFormatter stream and back. Encoding is one straight run of
 * writes into a byte buffer with fixed object ids. Decoding has two stages: the parser walks the
 * whole stream into tables of objects, class descriptions and references and checks that they fit
 * together, then the mapper starts at the root object and picks out the named members. The mapper
 * follows ids without testing that they exist, so it needs a parser that has finished. A problem
 * in either stage is thrown as a reason text and handed back as the error.
 */
#include "core/SaveGame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace spades {
namespace {

// Record types of the stream.
enum : uint8_t {
    kHeader = 0,
    // Carries no names or types of its own; it names an earlier object whose class description it
    // shares.
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    // The only class record the encoder writes; the other four are accepted when reading.
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    // The run length is one byte here and a 32-bit integer in the next type.
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    // The array records are listed so that they can be rejected with a message of their own.
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// How a member's type is given.
enum : uint8_t {
    // The only kind whose value is stored raw; a value of any other kind starts with a record type
    // byte.
    kTypePrimitive = 0,
    kTypeString = 1,
    kTypeObject = 2,
    kTypeSystemClass = 3,
    kTypeClass = 4,
    kTypeObjectArray = 5,
    kTypeStringArray = 6,
    kTypePrimitiveArray = 7,
    kTypeUnknown = 0xFF,  // a class record without type information: every value is a record
};

// Primitive types; 4 is unused by the format, 17 and 18 never describe a member.
enum : uint8_t {
    kBoolean = 1,
    kByte = 2,
    kChar = 3,
    kDecimal = 5,
    kDouble = 6,
    kInt16 = 7,
    kInt32 = 8,
    kInt64 = 9,
    kSByte = 10,
    kSingle = 11,
    kTimeSpan = 12,
    kDateTime = 13,
    kUInt16 = 14,
    kUInt32 = 15,
    kUInt64 = 16,
};

// Nesting of inline class records; a saved game needs two levels.
constexpr int kMaxNesting = 16;

// Two upper-case digits, high half first: 42 gives 0x2A.
std::string Hex(uint8_t b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    void U8(uint8_t b) { out_.push_back(b); }
    // Negative values go out in two's complement, so -1 becomes FF FF FF FF.
    void I32(int32_t v) { Le(uint64_t(uint32_t(v)), 4); }
    void I64(int64_t v) { Le(uint64_t(v), 8); }
    // A length-prefixed UTF-8 string: the byte count in 7-bit groups, low group first.
    void Lps(std::string_view s) {
        // A set top bit means another length byte follows. 300 is written as AC 02: the low seven
        // bits 2C with the top bit set, then 300 >> 7 = 2. The do loop makes an empty string still
        // write its single 00 byte.
        uint32_t n = uint32_t(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // Moves the buffer out, so this is the last call made on a writer.
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    // Low byte first whatever the host's byte order: 300 in four bytes is 2C 01 00 00.
    void Le(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    }
    std::vector<uint8_t> out_;
};

// The order matters: the encoder writes the member types and then the values in this same order,
// by hand.
constexpr std::array<const char*, 5> kPlayerInfoMembers = {"userId", "username", "profileUrl", "chip", "highestChip"};
// Entry i names the counter that both Counters overloads return at index i. Reordering one list
// without the others would store or load counters under the wrong names.
constexpr std::array<const char*, 10> kStatisticsMembers = {"partnerGamePlay",       "partnerGameWon",
                                                            "partnerGameNil",        "partnerGameBlindNil",
                                                            "partnerGameNilSuccess", "partnerGameBlindNilSuccess",
                                                            "soloGamePlay",          "soloGameWon",
                                                            "soloGameNil",           "soloGameNilSuccess"};

// Chosen for a const record: the encoder gets copies of the values to write.
std::array<int32_t, 10> Counters(const Statistics& s) {
    return {s.partnerGamePlay,     s.partnerGameWon,        s.partnerGameNil,
            s.partnerGameBlindNil, s.partnerGameNilSuccess, s.partnerGameBlindNilSuccess,
            s.soloGamePlay,        s.soloGameWon,           s.soloGameNil,
            s.soloGameNilSuccess};
}

// Chosen for a mutable record: the mapper gets pointers and stores through them. They are valid
// only while the record stays in place.
std::array<int32_t*, 10> Counters(Statistics& s) {
    return {&s.partnerGamePlay,     &s.partnerGameWon,        &s.partnerGameNil,
            &s.partnerGameBlindNil, &s.partnerGameNilSuccess, &s.partnerGameBlindNilSuccess,
            &s.soloGamePlay,        &s.soloGameWon,           &s.soloGameNil,
            &s.soloGameNilSuccess};
}

// ---------------------------------------------------------------- reading

// True when a class name is `want`, with or without a namespace or an enclosing class.
bool ClassIs(std::string_view name, std::string_view want) {
    if (name == want) return true;
    // The character before the suffix must be a separator, so Spades.PlayerInfo and
    // Game+PlayerInfo match PlayerInfo but MyPlayerInfo does not. The size test comes first and
    // keeps the index of that character from going below zero.
    return name.size() > want.size() && name.substr(name.size() - want.size()) == want &&
           (name[name.size() - want.size() - 1] == '.' || name[name.size() - want.size() - 1] == '+');
}

// The one exception type both reading stages throw; the text becomes the caller's error message.
struct Reject {
    std::string why;
};

// One member slot of an object. The default is null, which is also what fills a run of nulls; bits
// and prim count only for a primitive, ref only for a reference.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Ref };
    Kind kind = Kind::Null;
    uint8_t prim = 0;
    uint64_t bits = 0;  // a primitive's little-endian value
    int32_t ref = 0;    // the object a reference or an inline record stands for
};

// prim has a meaning only for the primitive and primitive array kinds.
struct MemberType {
    uint8_t type = kTypeUnknown;
    uint8_t prim = 0;
};

// names and types run in parallel, and the members of an object of this class follow the same
// index.
struct ClassMeta {
    std::string name;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

// Either a string with its text or a class instance with its members. For a string, meta points at
// nothing, so isString must be tested before the description is looked up.
struct Object {
    bool isString = false;
    std::string text;
    std::size_t meta = 0;  // index into the class descriptions
    std::vector<Value> members;
};

// Reads the stream once from front to back. Run must return normally before root, Find or Meta are
// used, because references are checked only at its end.
class Parser {
public:
    explicit Parser(std::span<const uint8_t> in) : in_(in) {}

    void Run() {
        if (in_.empty()) throw Reject{"the file is empty"};
        // Exactly 1048576 bytes is still accepted; one more is refused before anything is read.
        if (in_.size() > kSaveGameMaxBytes)
            throw Reject{"the file holds " + std::to_string(in_.size()) + " bytes, more than a saved game can"};
        ReadHeader();
        for (;;) {
            if (pos_ == in_.size()) throw Reject{"the stream ends without its MessageEnd record"};
            // Taken before the type byte is consumed, so messages point at the start of the
            // record.
            const std::size_t at = pos_;
            const uint8_t type = U8();
            if (type == kMessageEnd) break;
            switch (type) {
                case kBinaryLibrary: ReadLibrary(); break;
                case kBinaryObjectString: ReadString(); break;
                case kClassWithId:
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes: ReadClass(type, 0); break;
                default: throw Reject{RecordProblem(type, at, "at the top level")};
            }
        }
        // MessageEnd must be the very last byte; anything after it makes the whole input invalid.
        if (pos_ != in_.size()) throw Reject{std::to_string(in_.size() - pos_) + " bytes follow the MessageEnd record"};
        CheckReferences();
    }

    int32_t root() const { return root_; }
    // Gives null for an id that no record defined. After a completed Run, the root id and every id
    // held by a reference are found.
    const Object* Find(int32_t id) const {
        const auto it = objects_.find(id);
        return it == objects_.end() ? nullptr : &it->second;
    }
    const ClassMeta& Meta(const Object& o) const { return metas_[o.meta]; }

private:
    // ---- raw reads
    void Need(std::size_t n) {
        // Subtracts rather than adding n to the position, so a large n cannot wrap around. This
        // relies on the position never passing the end, which holds because each read checks
        // before it advances.
        if (in_.size() - pos_ < n) throw Reject{"the data ends inside a record at byte " + std::to_string(pos_)};
    }
    uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    // Assembles the value low byte first, so 2C 01 00 00 gives 300 on any host. The upper bytes
    // stay zero; signed readers narrow the result and cast it.
    uint64_t Le(int bytes) {
        Need(std::size_t(bytes));
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(in_[pos_ + std::size_t(i)]) << (8 * i);
        pos_ += std::size_t(bytes);
        return v;
    }
    int32_t I32() { return int32_t(uint32_t(Le(4))); }
    std::size_t Left() const { return in_.size() - pos_; }

    std::string Lps() {
        const std::size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            // Four bytes carry 28 bits and the fifth may add three more, 31 in all. A fifth byte
            // with its top bit set asks for a sixth and ends here.
            if (i == 5) throw Reject{"a string length at byte " + std::to_string(at) + " takes more than 5 bytes"};
            const uint8_t b = U8();
            // Bits above the low three of the fifth byte would push the length past 2^31-1 or be
            // lost in the shift.
            if (i == 4 && (b & 0x7F) > 0x07)
                throw Reject{"a string length at byte " + std::to_string(at) + " exceeds 2^31-1"};
            length |= uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Tested before the string is built, so a false length costs no memory.
        if (length > Left())
            throw Reject{"a string of " + std::to_string(length) + " bytes at byte " + std::to_string(at) +
                         " runs past the end of the data"};
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        if (!IsUtf8(s)) throw Reject{"the string at byte " + std::to_string(at) + " is not UTF-8"};
        return s;
    }

    // Accepts only well-formed UTF-8, including the empty string. C3 A9 passes: the lead gives 3,
    // and 3 << 6 joined with 29 hex gives code point E9.
    static bool IsUtf8(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            const auto c = uint8_t(s[i]);
            int extra = 0;
            uint32_t cp = 0;
            if (c < 0x80) {
                ++i;
                continue;
            }
            // C0 and C1 are left out because they could only start an overlong form of an ASCII
            // character.
            if (c >= 0xC2 && c <= 0xDF)
                extra = 1, cp = c & 0x1F;
            else if (c >= 0xE0 && c <= 0xEF)
                extra = 2, cp = c & 0x0F;
            else if (c >= 0xF0 && c <= 0xF4)
                extra = 3, cp = c & 0x07;
            else
                return false;
            // The lead byte and its continuation bytes must all fit in what is left, so exactly
            // extra bytes remaining is one too few.
            if (s.size() - i <= std::size_t(extra)) return false;
            for (int k = 1; k <= extra; ++k) {
                const auto cc = uint8_t(s[i + std::size_t(k)]);
                if ((cc & 0xC0) != 0x80) return false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Rejects what the lead byte alone cannot rule out: overlong forms such as E0 80 80
            // (code point 0), the surrogates D800 to DFFF, and values past the Unicode range such
            // as F4 90 80 80 (110000 hex).
            if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
                return false;
            i += std::size_t(extra) + 1;
        }
        return true;
    }

    // Picks the wording: arrays and a repeated header have their own, known records in the wrong
    // place are reported with where, and the rest are unknown, such as 0x12.
    static std::string RecordProblem(uint8_t type, std::size_t at, const char* where) {
        const std::string pos = " at byte " + std::to_string(at);
        switch (type) {
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString: return "an array record" + pos + ", which a saved game never holds";
            case kHeader: return "a second stream header" + pos;
            case kMemberPrimitiveTyped:
            case kMemberReference:
            case kObjectNull:
            case kObjectNullMultiple256:
            case kObjectNullMultiple:
            case kMessageEnd: return "record type " + Hex(type) + pos + " " + where;
            default: return "unknown record type " + Hex(type) + pos;
        }
    }

    // ---- records
    void ReadHeader() {
        if (U8() != kHeader) throw Reject{"the stream does not start with its header record"};
        // Stored unchecked, since the root object is normally defined later in the stream.
        root_ = I32();
        I32();  // header id: only remoting messages use it
        const int32_t major = I32();
        const int32_t minor = I32();
        if (major != 1 || minor != 0)
            throw Reject{"format version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0"};
    }

    // Reads and checks an id but does not register it; the caller adds the object. Negative ids
    // are accepted, only 0 and repeats are refused. Strings and class instances share one id
    // space.
    int32_t NewObjectId(std::size_t at) {
        const int32_t id = I32();
        if (id == 0) throw Reject{"object id 0 at byte " + std::to_string(at)};
        if (objects_.count(id)) throw Reject{"object id " + std::to_string(id) + " is defined twice"};
        return id;
    }

    void ReadLibrary() {
        const int32_t id = I32();
        // Library ids are kept apart from object ids, so the same number may appear in both.
        if (!libraries_.insert(id).second) throw Reject{"library id " + std::to_string(id) + " is declared twice"};
        Lps();
    }

    int32_t ReadString() {
        // The caller has already consumed the type byte, so the record began one byte back.
        const std::size_t at = pos_ - 1;
        const int32_t id = NewObjectId(at);
        Object o;
        o.isString = true;
        o.text = Lps();
        objects_.emplace(id, std::move(o));
        return id;
    }

    // 4 is a gap inside the range and has to be excluded by itself.
    static bool ValidMemberPrimitive(uint8_t p) { return p >= kBoolean && p <= kUInt64 && p != 4; }

    uint8_t ReadMemberPrimitive() {
        const std::size_t at = pos_;
        const uint8_t p = U8();
        if (!ValidMemberPrimitive(p))
            throw Reject{"primitive type " + std::to_string(p) + " at byte " + std::to_string(at) +
                         " is not one a member can have"};
        return p;
    }

    void ReadMemberNames(ClassMeta& meta) {
        const std::size_t at = pos_;
        const int32_t count = I32();
        // Every member takes at least one byte of name, so the bytes left bound the count.
        if (count < 0 || std::size_t(count) > Left())
            throw Reject{"a class at byte " + std::to_string(at) + " declares " + std::to_string(count) +
                         " members, more than the data can hold"};
        std::unordered_set<std::string> seen;  // a linear search would make wide classes quadratic
        for (int32_t i = 0; i < count; ++i) {
            std::string name = Lps();
            // Members are later looked up by name, so a repeated name would make the second one
            // unreachable.
            if (!seen.insert(name).second) throw Reject{"class " + meta.name + " declares member " + name + " twice"};
            meta.names.push_back(std::move(name));
        }
        // Every type starts as unknown; the typed records overwrite that from the stream, the
        // others from the known classes.
        meta.types.assign(meta.names.size(), MemberType{});
    }

    void ReadMemberTypes(ClassMeta& meta) {
        // The stream holds the type bytes of all members first and only then the extra details,
        // again in member order, so two passes are needed.
        for (MemberType& t : meta.types) {
            const std::size_t at = pos_;
            t.type = U8();
            // This also keeps the internal unknown marker, 0xFF, from coming in through the
            // stream.
            if (t.type > kTypePrimitiveArray)
                throw Reject{"member type " + std::to_string(t.type) + " at byte " + std::to_string(at) +
                             " is unknown"};
        }
        for (MemberType& t : meta.types) {
            switch (t.type) {
                case kTypePrimitive:
                case kTypePrimitiveArray: t.prim = ReadMemberPrimitive(); break;
                // The class name is read only to move past it; the mapper checks the class of the
                // actual object instead.
                case kTypeSystemClass: Lps(); break;
                case kTypeClass:
                    Lps();
                    // Only noted here and checked after the last record, so a member's library may
                    // be declared later in the stream.
                    memberLibraries_.push_back(I32());
                    break;
                default: break;
            }
        }
    }

    // A class record without types (BinaryFormatter's TypesWhenNeeded) writes its primitive
    // members raw, with nothing to say how long they are: only the saved game's own classes
    // can be read that way, with the types they are declared with.
    static void KnownMemberTypes(ClassMeta& meta) {
        const auto primitive = [](uint8_t prim) { return MemberType{kTypePrimitive, prim}; };
        for (std::size_t i = 0; i < meta.names.size(); ++i) {
            const std::string& n = meta.names[i];
            if (ClassIs(meta.name, "PlayerInfo")) {
                // Members not named here stay unknown and are read as records, which suits
                // username and profileUrl because a string value begins with its own record type.
                if (n == "userId") meta.types[i] = primitive(kInt32);
                if (n == "chip" || n == "highestChip") meta.types[i] = primitive(kInt64);
            } else if (ClassIs(meta.name, "Statistics")) {
                if (std::find(kStatisticsMembers.begin(), kStatisticsMembers.end(), n) != kStatisticsMembers.end())
                    meta.types[i] = primitive(kInt32);
            }
        }
    }

    void RequireLibrary(const ClassMeta& meta) {
        const int32_t library = I32();
        // Unlike a member's library, the library of the class itself must already have been
        // declared.
        if (!libraries_.count(library))
            throw Reject{"class " + meta.name + " is in library " + std::to_string(library) +
                         ", which was never declared"};
    }

    int32_t ReadClass(uint8_t type, int depth) {
        const std::size_t at = pos_ - 1;
        // Top-level records have depth 0 and each inline class adds one, so depth 16 is still read
        // and 17 is refused. This bounds the recursion through ReadValue.
        if (depth > kMaxNesting)
            throw Reject{"class records nested more than " + std::to_string(kMaxNesting) + " deep at byte " +
                         std::to_string(at)};
        const int32_t id = NewObjectId(at);
        Object o;
        if (type == kClassWithId) {
            const int32_t metaId = I32();
            const auto it = metaOf_.find(metaId);
            // The description must come from an earlier record, as the values cannot be measured
            // without it. The id of a string fails here too.
            if (it == metaOf_.end())
                throw Reject{"a class record at byte " + std::to_string(at) + " reuses the description of object " +
                             std::to_string(metaId) + ", which has none"};
            o.meta = it->second;
        } else {
            ClassMeta meta;
            meta.name = Lps();
            ReadMemberNames(meta);
            if (type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes)
                ReadMemberTypes(meta);
            else
                KnownMemberTypes(meta);
            // The library id follows the type details in the stream. System classes have none.
            if (type == kClassWithMembers || type == kClassWithMembersAndTypes) RequireLibrary(meta);
            o.meta = metas_.size();
            metas_.push_back(std::move(meta));
        }
        // Registered before the values are read, so an inline child can already reuse this
        // description. A record that borrowed its description is registered as well and can be
        // borrowed from in turn.
        metaOf_.emplace(id, o.meta);
        // Reserve the id before the values: an inline child with the same id is a duplicate.
        objects_.emplace(id, Object{});

        const std::size_t count = metas_[o.meta].types.size();
        // A class description can be reused cheaply; the total of member slots stays below the
        // file's size so that reuse cannot multiply memory.
        slots_ += count;
        // For example, a reused class of 1000 members filled by one null run takes 14 bytes: type,
        // id and description id are 9, the run is 5. Only this total stops many such records from
        // claiming 1000 slots each.
        if (slots_ > in_.size())
            throw Reject{"the classes hold more members than the file has bytes, at byte " + std::to_string(at)};
        o.members.reserve(count);
        while (o.members.size() < count) {
            // Copied and looked up afresh on each pass: reading an inline class can add to metas_
            // and move its contents, which would leave a kept reference dangling.
            const MemberType t = metas_[o.meta].types[o.members.size()];
            std::size_t nulls = 0;
            Value v = ReadValue(t, depth, nulls);
            if (nulls) {
                // With 10 members and 3 already read, a run of 7 completes the object and a run of
                // 8 is refused.
                const std::size_t remaining = count - o.members.size();
                if (nulls > remaining)
                    throw Reject{"a run of " + std::to_string(nulls) + " nulls where " + std::to_string(remaining) +
                                 " members remain, in class " + metas_[o.meta].name};
                o.members.insert(o.members.end(), nulls, Value{});
            } else {
                o.members.push_back(v);
            }
        }
        // Replaces the placeholder. A member that refers back to this object in the meantime needs
        // only its number.
        objects_[id] = std::move(o);
        return id;
    }

    // Consumes exactly the bytes of the given type. Chars and decimals are skipped and leave bits
    // at 0, since the mapper takes only 32-bit and 64-bit integers.
    Value Primitive(uint8_t prim) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.prim = prim;
        switch (prim) {
            case kBoolean:
            case kByte:
            case kSByte: v.bits = Le(1); break;
            case kInt16:
            case kUInt16: v.bits = Le(2); break;
            case kInt32:
            case kUInt32:
            case kSingle: v.bits = Le(4); break;
            case kInt64:
            case kUInt64:
            case kDouble:
            case kTimeSpan:
            case kDateTime: v.bits = Le(8); break;
            case kChar: {
                // One UTF-8 encoded character.
                const uint8_t lead = U8();
                // The lead byte gives the number of bytes to skip: 41 hex has none after it, E2
                // has two.
                const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
                Need(std::size_t(extra));
                pos_ += std::size_t(extra);
                break;
            }
            case kDecimal: Lps(); break;
            default: break;
        }
        return v;
    }

    // One member value. A null run is reported through `nulls` (its length) instead.
    Value ReadValue(MemberType t, int depth, std::size_t& nulls) {
        if (t.type == kTypePrimitive) return Primitive(t.prim);
        // Beyond this point the declared type is not compared with the record found. The mapper
        // checks the kind and class of the members it uses.
        for (;;) {
            const std::size_t at = pos_;
            const uint8_t type = U8();
            switch (type) {
                case kBinaryLibrary: ReadLibrary(); continue;  // declared just before the class that uses it
                case kBinaryObjectString: return Ref(ReadString());
                case kMemberReference: {
                    Value v;
                    v.kind = Value::Kind::Ref;
                    v.ref = I32();
                    // Noted for the check at the end, so a member may refer to an object defined
                    // later.
                    refs_.push_back(v.ref);
                    return v;
                }
                case kObjectNull: return Value{};
                case kObjectNullMultiple256: nulls = U8(); break;
                case kObjectNullMultiple: {
                    const int32_t n = I32();
                    if (n < 0) throw Reject{"a negative null run at byte " + std::to_string(at)};
                    nulls = std::size_t(n);
                    break;
                }
                // The value brings its own type byte, so it can be read even where the member's
                // type is unknown.
                case kMemberPrimitiveTyped: return Primitive(ReadMemberPrimitive());
                case kClassWithId:
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes: return Ref(ReadClass(type, depth + 1));
                default: throw Reject{RecordProblem(type, at, "as a member value")};
            }
            // ReadClass takes a length of 0 to mean a single value, so an empty run would wrongly
            // fill one slot.
            if (nulls == 0) throw Reject{"an empty null run at byte " + std::to_string(at)};
            return Value{};
        }
    }

    // For an object just read inline. Its id is already registered, so it is not added to refs_.
    static Value Ref(int32_t id) {
        Value v;
        v.kind = Value::Kind::Ref;
        v.ref = id;
        return v;
    }

    void CheckReferences() const {
        // Runs after the whole stream has been read, which is what makes forward references legal.
        for (const int32_t id : refs_)
            if (!objects_.count(id))
                throw Reject{"a reference to object " + std::to_string(id) + ", which no record defines"};
        for (const int32_t library : memberLibraries_)
            if (!libraries_.count(library))
                throw Reject{"a member's class is in library " + std::to_string(library) +
                             ", which was never declared"};
        if (!objects_.count(root_)) throw Reject{"the root object " + std::to_string(root_) + " is not in the stream"};
    }

    // A view, not a copy: the caller's bytes must stay alive while parsing. Strings are copied out
    // of it.
    std::span<const uint8_t> in_;
    std::size_t pos_ = 0;
    int32_t root_ = 0;
    // Total member count over all class instances, never lowered.
    std::size_t slots_ = 0;
    std::unordered_map<int32_t, Object> objects_;
    // Object id to index in metas_; several ids can share one index.
    std::unordered_map<int32_t, std::size_t> metaOf_;
    std::vector<ClassMeta> metas_;
    std::vector<int32_t> refs_;
    std::vector<int32_t> memberLibraries_;
    std::unordered_set<int32_t> libraries_;
};

// ---------------------------------------------------------------- mapping onto the records

class Mapper {
public:
    // Keeps a reference, so the parser must outlive the mapper.
    explicit Mapper(const Parser& p) : p_(p) {}

    SAVEDATA Map() {
        const Object& root = *p_.Find(p_.root());
        if (root.isString) throw Reject{"the root object is a string, not a SAVEDATA"};
        Expect(root, "SAVEDATA", "the root object");
        // The root goes on the path first, so a member that points back to it is reported as a
        // cycle.
        path_.push_back(p_.root());
        SAVEDATA data;
        {
            const Object& info = Child(root, "SAVEDATA", "myInfo", "PlayerInfo");
            data.myInfo.userId = Int32(info, "PlayerInfo", "userId");
            data.myInfo.username = Text(info, "PlayerInfo", "username");
            data.myInfo.profileUrl = Text(info, "PlayerInfo", "profileUrl");
            data.myInfo.chip = Int64(info, "PlayerInfo", "chip");
            data.myInfo.highestChip = Int64(info, "PlayerInfo", "highestChip");
            // Child pushed this object's id, and the caller removes it once its members are read.
            // The path then holds only the root again for the next child.
            path_.pop_back();
        }
        {
            const Object& stats = Child(root, "SAVEDATA", "statistics", "Statistics");
            const auto fields = Counters(data.statistics);
            // Fills the counters by name, so their order in the stream does not matter.
            for (std::size_t i = 0; i < fields.size(); ++i)
                *fields[i] = Int32(stats, "Statistics", kStatisticsMembers[i]);
            path_.pop_back();
        }
        return data;
    }

private:
    void Expect(const Object& o, std::string_view want, const std::string& what) const {
        const std::string& name = p_.Meta(o).name;
        if (!ClassIs(name, want)) throw Reject{what + " is a " + name + ", not a " + std::string(want)};
    }

    const Value& Member(const Object& o, std::string_view cls, std::string_view name) const {
        const ClassMeta& meta = p_.Meta(o);
        // The index is valid for members too, because ReadClass fills exactly one slot per name.
        // Extra members in the stream are simply never asked for.
        for (std::size_t i = 0; i < meta.names.size(); ++i)
            if (meta.names[i] == name) return o.members[i];
        throw Reject{std::string(cls) + " has no member " + std::string(name)};
    }

    const Object& Child(const Object& parent, std::string_view cls, std::string_view name, std::string_view want) {
        const Value& v = Member(parent, cls, name);
        const std::string what = std::string(cls) + "." + std::string(name);
        if (v.kind == Value::Kind::Null) throw Reject{what + " is null"};
        if (v.kind != Value::Kind::Ref) throw Reject{what + " is a primitive value, not a " + std::string(want)};
        // Must come before the id is added, or every child would match itself.
        if (std::find(path_.begin(), path_.end(), v.ref) != path_.end())
            throw Reject{"a reference cycle: " + what + " refers back to object " + std::to_string(v.ref)};
        // Cannot be null: CheckReferences has confirmed every referenced id, and inline objects
        // were registered as they were read.
        const Object& o = *p_.Find(v.ref);
        if (o.isString) throw Reject{what + " is a string, not a " + std::string(want)};
        Expect(o, want, what);
        path_.push_back(v.ref);
        return o;
    }

    const Value& Primitive(const Object& o, std::string_view cls, std::string_view name, uint8_t prim,
                           const char* typeName) const {
        const Value& v = Member(o, cls, name);
        // The stored type must match exactly; an Int64 is not narrowed to an Int32 even when its
        // value would fit.
        if (v.kind != Value::Kind::Primitive || v.prim != prim)
            throw Reject{std::string(cls) + "." + std::string(name) + " is not an " + typeName};
        return v;
    }

    int32_t Int32(const Object& o, std::string_view cls, std::string_view name) const {
        // Goes through the unsigned 32-bit form to restore the sign: FFFFFFFF becomes -1.
        return int32_t(uint32_t(Primitive(o, cls, name, kInt32, "Int32").bits));
    }
    int64_t Int64(const Object& o, std::string_view cls, std::string_view name) const {
        return int64_t(Primitive(o, cls, name, kInt64, "Int64").bits);
    }

    // A null string reads as empty: the records hold no null text.
    std::string Text(const Object& o, std::string_view cls, std::string_view name) const {
        const Value& v = Member(o, cls, name);
        if (v.kind == Value::Kind::Null) return {};
        const std::string what = std::string(cls) + "." + std::string(name);
        if (v.kind != Value::Kind::Ref) throw Reject{what + " is a primitive value, not a string"};
        // Two members may name the same string object; each receives its own copy of the text.
        const Object& s = *p_.Find(v.ref);
        if (!s.isString) throw Reject{what + " is a " + p_.Meta(s).name + ", not a string"};
        return s.text;
    }

    const Parser& p_;
    std::vector<int32_t> path_;
};

}  // namespace

std::vector<uint8_t> EncodeSaveData(const SAVEDATA& data, std::string_view library) {
    // Ids as the real writer hands them out: root 1, library 2, the two members 3 and 4,
    // then the strings in the order they are written.
    constexpr int32_t kRoot = 1, kLibrary = 2, kInfo = 3, kStats = 4, kName = 5, kUrl = 6;
    Writer w;
    w.U8(kHeader);
    // The header gives the root id, a header id of -1, and format version 1.0 as major and minor.
    w.I32(kRoot);
    w.I32(-1);
    w.I32(1);
    w.I32(0);

    // Comes before the classes because each of them names this library id, and the reader refuses
    // a class whose library is not yet declared.
    w.U8(kBinaryLibrary);
    w.I32(kLibrary);
    w.Lps(library);

    w.U8(kClassWithMembersAndTypes);
    w.I32(kRoot);
    w.Lps("SAVEDATA");
    w.I32(2);
    w.Lps("myInfo");
    w.Lps("statistics");
    // Both type bytes come first, then the class name and library id of each member. The third
    // library id belongs to SAVEDATA itself.
    w.U8(kTypeClass);
    w.U8(kTypeClass);
    w.Lps("PlayerInfo");
    w.I32(kLibrary);
    w.Lps("Statistics");
    w.I32(kLibrary);
    w.I32(kLibrary);
    // Forward references: objects 3 and 4 follow as top-level records.
    w.U8(kMemberReference);
    w.I32(kInfo);
    w.U8(kMemberReference);
    w.I32(kStats);

    w.U8(kClassWithMembersAndTypes);
    w.I32(kInfo);
    w.Lps("PlayerInfo");
    w.I32(int32_t(kPlayerInfoMembers.size()));
    for (const char* name : kPlayerInfoMembers) w.Lps(name);
    // One type per name in kPlayerInfoMembers. The next line gives the primitive type of the three
    // primitive members only, since strings need no further detail.
    for (uint8_t t : {kTypePrimitive, kTypeString, kTypeString, kTypePrimitive, kTypePrimitive}) w.U8(t);
    for (uint8_t p : {kInt32, kInt64, kInt64}) w.U8(p);
    w.I32(kLibrary);
    // Values follow in member order. Numbers are raw and strings are full records, so an empty
    // username still takes six bytes: the type, a four-byte id and a zero length.
    w.I32(data.myInfo.userId);
    w.U8(kBinaryObjectString);
    w.I32(kName);
    w.Lps(data.myInfo.username);
    w.U8(kBinaryObjectString);
    w.I32(kUrl);
    w.Lps(data.myInfo.profileUrl);
    w.I64(data.myInfo.chip);
    w.I64(data.myInfo.highestChip);

    w.U8(kClassWithMembersAndTypes);
    w.I32(kStats);
    w.Lps("Statistics");
    w.I32(int32_t(kStatisticsMembers.size()));
    for (const char* name : kStatisticsMembers) w.Lps(name);
    // All ten type bytes first, then all ten primitive types, which is the order ReadMemberTypes
    // expects.
    for (std::size_t i = 0; i < kStatisticsMembers.size(); ++i) w.U8(kTypePrimitive);
    for (std::size_t i = 0; i < kStatisticsMembers.size(); ++i) w.U8(kInt32);
    w.I32(kLibrary);
    for (const int32_t v : Counters(data.statistics)) w.I32(v);

    w.U8(kMessageEnd);
    return w.Take();
}

SaveDecodeResult DecodeSaveData(std::span<const uint8_t> bytes) {
    SaveDecodeResult result;
    try {
        Parser parser(bytes);
        parser.Run();
        // Assigned only when both stages succeed, so data stays empty whenever error is set. The
        // record holds its own copies and does not depend on the parser or the input bytes.
        result.data = Mapper(parser).Map();
    } catch (const Reject& r) {
        result.error = r.why;
    }
    return result;
}

}  // namespace spades
