// The saved game's bytes: the real writer's files, hand-made streams in the shapes a
// BinaryFormatter may write, and hostile files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/SaveGame.h"

namespace spades {
namespace {

// Checks the saved-game codec from three sides: fixture files are decoded and re-encoded, encoded
// games are cut short or altered bit by bit, and streams are assembled by hand to reach record
// shapes and faults the fixtures may not cover. Small builder functions supply the expected
// SAVEDATA values, and Bytes appends raw records that go straight to DecodeSaveData. Success is
// judged by comparing whole SAVEDATA values, rejection by finding a fragment of the expected
// reason in the result's error text. A change to an error message can therefore fail tests here
// even when decoding behaves the same.
const std::string kFixtures = SPADES_SOURCE_DIR "/tests/fixtures/savegame/";
constexpr std::string_view kGenLibrary = "gen, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A file that cannot be opened is reported but does not stop the test; the result is then an empty
// vector, which the decoder sees as an empty save.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    // The streambuf iterators copy bytes unformatted; istream_iterator would skip whitespace
    // values such as 0x20 and 0x0A.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SAVEDATA Played120() {
    SAVEDATA d;
    // 5000000000 does not fit in 32 bits, so a highestChip cut to an int32_t would show up as a
    // mismatch.
    d.myInfo = {12345, "Ann Lee", "7", 1234567, 5000000000};
    // Ten different values, so two counters read in the wrong order cannot compare equal.
    d.statistics = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129};
    return d;
}

SAVEDATA NewProfile() {
    SAVEDATA d;
    d.myInfo = {0, "guest-desk", "/home/u/.local/share/spades/profilepic.png", 50000, 50000};
    return d;
}

SAVEDATA SharedName() {
    SAVEDATA d;
    d.myInfo = {-1, "same", "same", 0, -1};
    d.statistics = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return d;
}

SAVEDATA Extremes() {
    constexpr auto i32min = std::numeric_limits<int32_t>::min(), i32max = std::numeric_limits<int32_t>::max();
    SAVEDATA d;
    // The name mixes characters of one to four UTF-8 bytes, so a length counted in characters
    // instead of bytes would break it. The empty url covers a zero-length string.
    d.myInfo = {i32min, "Zoë Ørsted 李雷 🂡", "", std::numeric_limits<int64_t>::min(),
                std::numeric_limits<int64_t>::max()};
    d.statistics = {i32max, i32min, -1, 0, 1, 127, 128, 65535, 65536, i32max};
    return d;
}

TEST(SaveGame, RealWriterFilesDecodeToTheirValues) {
    const struct {
        const char* file;
        SAVEDATA want;
    } cases[] = {{"played_120.bin", Played120()},
                 {"new_profile.bin", NewProfile()},
                 {"mono_shared_name.bin", SharedName()},
                 {"mono_extremes.bin", Extremes()},
                 {"mono_untyped.bin", Played120()}};
    for (const auto& c : cases) {
        const SaveDecodeResult r = DecodeSaveData(ReadFile(kFixtures + c.file));
        // Must be an ASSERT, since r.data is dereferenced next; a failure ends the test and leaves
        // the later files unchecked.
        ASSERT_TRUE(r.data) << c.file << ": " << r.error;
        EXPECT_EQ(*r.data, c.want) << c.file;
        EXPECT_EQ(r.error, "");
    }
}

TEST(SaveGame, EncoderWritesTheRealWritersBytes) {
    // The library name is passed explicitly because the comparison is byte for byte; the
    // round-trip test, which compares only values, leaves it at its default.
    EXPECT_EQ(EncodeSaveData(Played120(), kGenLibrary), ReadFile(kFixtures + "played_120.bin"));
    EXPECT_EQ(EncodeSaveData(NewProfile(), kGenLibrary), ReadFile(kFixtures + "new_profile.bin"));
    EXPECT_EQ(EncodeSaveData(Extremes(), kGenLibrary), ReadFile(kFixtures + "mono_extremes.bin"));
}

TEST(SaveGame, RoundTripKeepsEveryField) {
    constexpr auto i32min = std::numeric_limits<int32_t>::min(), i32max = std::numeric_limits<int32_t>::max();
    constexpr auto i64min = std::numeric_limits<int64_t>::min(), i64max = std::numeric_limits<int64_t>::max();
    SAVEDATA extremes;
    extremes.myInfo = {i32min, "Zoë Ørsted 李雷 🂡", "", i64min, i64max};
    extremes.statistics = {i32max, i32min, -1, 0, 1, 127, 128, 65535, 65536, i32max};
    SAVEDATA longText;
    // Lengths are stored seven bits per byte, low bits first: 200 becomes C8 01, and 20000 becomes
    // A0 9C 01.
    longText.myInfo = {i32max, std::string(200, 'n'), std::string(20000, 'u'), -1, 0};  // 2- and 3-byte lengths
    for (const SAVEDATA& d : {extremes, longText, SAVEDATA{}}) {
        const SaveDecodeResult r = DecodeSaveData(EncodeSaveData(d));
        ASSERT_TRUE(r.data) << r.error;
        EXPECT_EQ(*r.data, d);
    }
}

TEST(SaveGame, EveryHostileFileIsRejectedWithItsReason) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"h00_empty.bin", "empty"},
        {"h01_lps_length_2gib.bin", "2147483647 bytes at byte 22 runs past the end"},
        {"h02_lps_varint_6_bytes.bin", "takes more than 5 bytes"},
        {"h03_membercount_2g.bin", "declares 2147483647 members"},
        {"h04_duplicate_object_id.bin", "object id 3 is defined twice"},
        {"h05_reference_cycle_to_root.bin", "reference cycle: SAVEDATA.myInfo refers back to object 1"},
        {"h06_dangling_reference.bin", "which no record defines"},
        {"h07_unknown_record_type_0x13.bin", "unknown record type 0x13"},
        {"h08_undefined_library_id.bin", "never declared"},
        {"h09_primitive_type_4_unused.bin", "primitive type 4"},
        {"h10_missing_message_end.bin", "without its MessageEnd"},
        {"h11_null_multiple_overflow.bin", "a run of 2147483647 nulls where 2 members remain"},
        {"h12_inline_nesting_20000.bin", "nested more than 16 deep"},
    };
    for (const auto& c : cases) {
        const SaveDecodeResult r = DecodeSaveData(ReadFile(kFixtures + "hostile/" + c.file));
        EXPECT_FALSE(r.data) << c.file;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.file << ": " << r.error;
    }
}

TEST(SaveGame, EveryTruncationAndBitFlipIsHandled) {
    const std::vector<uint8_t> good = EncodeSaveData(Played120());
    // n stops one short of the full size, so each input is a proper prefix, from no bytes at all
    // to a file lacking just its last byte.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const SaveDecodeResult r = DecodeSaveData(std::span(good.data(), n));
        EXPECT_FALSE(r.data) << n;
        EXPECT_FALSE(r.error.empty()) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // A fresh copy for each flip keeps the inputs exactly one bit away from the good file.
            std::vector<uint8_t> bad = good;
            bad[i] ^= uint8_t(1 << bit);
            const SaveDecodeResult r = DecodeSaveData(bad);
            // A flipped bit may still leave a readable save, for example with another counter
            // value, so no particular outcome is required. What must hold is that there is either
            // data or an error, never both and never neither.
            EXPECT_NE(bool(r.data), !r.error.empty()) << i << ":" << bit;
        }
    }
}

// ---- hand-made streams, record by record

struct Bytes {
    // Bytes go in exactly as the calls are chained and nothing checks them, so a test can build
    // malformed streams as easily as valid ones.
    std::vector<uint8_t> b;
    Bytes& U8(int v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    Bytes& I32(int32_t v) {
        // Little-endian, low byte first: 900 is 0x384 and is written 84 03 00 00. The cast to
        // unsigned makes -1 come out as four FF bytes.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& I64(int64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& Lps(std::string_view s) {
        // A single length byte works only up to 127, because from 128 on the high bit would mean
        // that another length byte follows.
        U8(int(s.size()));  // short strings only
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Takes 17 bytes: the record type and four int32 values. The root id names the object that
    // decoding starts from, and it need not be the first one written.
    Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    // The class descriptions below name library 2, so a stream using them needs this record with
    // its default id.
    Bytes& Library(int32_t id = 2) { return U8(12).I32(id).Lps("Other, Version=2.0.0.0"); }
    Bytes& String(int32_t id, std::string_view s) { return U8(6).I32(id).Lps(s); }
    Bytes& Ref(int32_t id) { return U8(9).I32(id); }
    Bytes& End() { return U8(11); }

    // SAVEDATA's description with its two class-typed members (and any extra ones).
    Bytes& SaveDataClass(int32_t id, std::string_view name = "SAVEDATA", bool backup = false) {
        U8(5).I32(id).Lps(name).I32(backup ? 3 : 2).Lps("myInfo").Lps("statistics");
        if (backup) Lps("backup");
        // The format lists the type bytes of all members first and their class names and library
        // ids after that, so the two cannot be written in pairs. The last I32(2) is SAVEDATA's own
        // library. The caller must then append one value per member, in the same order.
        U8(4).U8(4);
        if (backup) U8(4);
        Lps("PlayerInfo").I32(2).Lps("Statistics").I32(2);
        if (backup) Lps("PlayerInfo").I32(2);
        return I32(2);
    }
    // PlayerInfo's description; the five values follow.
    Bytes& PlayerInfoClass(int32_t id, std::string_view name = "PlayerInfo", int chipType = 9) {
        U8(5).I32(id).Lps(name).I32(5).Lps("userId").Lps("username").Lps("profileUrl").Lps("chip").Lps("highestChip");
        // Five type bytes (0 a primitive, 1 a string), then one code for each of the three
        // primitives: 8 for Int32, 9 for Int64. With chipType 8 the caller has to write chip as
        // four bytes.
        return U8(0).U8(1).U8(1).U8(0).U8(0).U8(8).U8(chipType).U8(9).I32(2);
    }
    // Unlike the other two class helpers this one writes its values as well: firstValue 30 gives
    // 30 to 39.
    Bytes& StatisticsClass(int32_t id, int firstValue) {
        U8(5).I32(id).Lps("Statistics").I32(10);
        for (const char* n :
             {"partnerGamePlay", "partnerGameWon", "partnerGameNil", "partnerGameBlindNil", "partnerGameNilSuccess",
              "partnerGameBlindNilSuccess", "soloGamePlay", "soloGameWon", "soloGameNil", "soloGameNilSuccess"})
            Lps(n);
        for (int i = 0; i < 10; ++i) U8(0);
        for (int i = 0; i < 10; ++i) U8(8);
        I32(2);
        for (int i = 0; i < 10; ++i) I32(firstValue + i);
        return *this;
    }
};

SAVEDATA Expected(std::string name, std::string url, int firstCounter = 30) {
    SAVEDATA d;
    // 7, 900 and 1000 repeat the userId, chip and highestChip that the hand-made streams write;
    // keep the two in step.
    d.myInfo = {7, std::move(name), std::move(url), 900, 1000};
    Statistics& s = d.statistics;
    s = {firstCounter,     firstCounter + 1, firstCounter + 2, firstCounter + 3, firstCounter + 4,
         firstCounter + 5, firstCounter + 6, firstCounter + 7, firstCounter + 8, firstCounter + 9};
    return d;
}

TEST(SaveGame, ReaderAcceptsEveryShapeOfTheFormat) {
    struct Case {
        const char* what;
        Bytes bytes;
        SAVEDATA want;
    };
    std::vector<Case> cases;

    Bytes b;  // children first, the root last; shared and forward-referenced strings
    // Both strings point to object 9 before it is defined, so they can be resolved only once later
    // records have been read.
    b.Header(1).Library(2).StatisticsClass(4, 30).PlayerInfoClass(3).I32(7).Ref(9).Ref(9).I64(900).I64(1000);
    b.String(9, "Ann").SaveDataClass(1).Ref(3).Ref(4).End();
    cases.push_back({"any record order, one string used twice", b, Expected("Ann", "Ann")});

    b = {};  // the members inline, a null string, namespaced classes, a library declared in between
    // The records stand where the member values belong, with no references. A namespace or an
    // outer class before the name, as in Game.Data+PlayerInfo, must not prevent the match.
    b.Header(1).Library(2).SaveDataClass(1, "Game.SAVEDATA").PlayerInfoClass(3, "Game.Data+PlayerInfo");
    // The null username must decode as an empty string, and Library(6) must not be taken for the
    // statistics member's value.
    b.I32(7).U8(10).String(5, "12").I64(900).I64(1000).Library(6).StatisticsClass(4, 30).End();
    cases.push_back({"inline members, ObjectNull", b, Expected("", "12")});

    b = {};  // both strings null as one run
    // One record, type 13 with a count of 2, fills both username and profileUrl.
    b.Header(1).Library(2).SaveDataClass(1).Ref(3).Ref(4).PlayerInfoClass(3).I32(7).U8(13).U8(2).I64(900).I64(1000);
    b.StatisticsClass(4, 30).End();
    cases.push_back({"ObjectNullMultiple256", b, Expected("", "")});

    b = {};  // an extra member, a second PlayerInfo through ClassWithId
    b.Header(1).Library(2).SaveDataClass(1, "SAVEDATA", true).Ref(3).Ref(4).Ref(5);
    b.PlayerInfoClass(3).I32(7).String(6, "Bo").String(7, "3").I64(900).I64(1000);
    // Object 5 borrows the description of object 3, so only its five values follow. It belongs to
    // the extra backup member, and none of it may reach the result.
    b.StatisticsClass(4, 120).U8(1).I32(5).I32(3).I32(8).Ref(6).U8(10).I64(1).I64(2).End();
    cases.push_back({"extra member, ClassWithId", b, Expected("Bo", "3", 120)});

    for (const Case& c : cases) {
        const SaveDecodeResult r = DecodeSaveData(c.bytes.b);
        ASSERT_TRUE(r.data) << c.what << ": " << r.error;
        EXPECT_EQ(*r.data, c.want) << c.what;
    }
}

TEST(SaveGame, ReaderRejectsStreamsThatAreNotASaveData) {
    // Wraps the given player values in an otherwise valid stream, so that they alone cause the
    // rejection. The lambda returns a copy, although End() yields a reference to the local b.
    const auto withInfo = [](auto&& playerValues, int chipType = 9) {
        Bytes b;
        b.Header(1).Library(2).SaveDataClass(1).Ref(3).Ref(4).PlayerInfoClass(3, "PlayerInfo", chipType);
        playerValues(b);
        return b.StatisticsClass(4, 30).End();
    };
    const auto plain = [](Bytes& b) { b.I32(7).String(5, "A").String(6, "B").I64(900).I64(1000); };
    struct Case {
        const char* reason;
        Bytes bytes;
    };
    std::vector<Case> cases;
    Bytes b = withInfo(plain);
    b.b.push_back(0);
    cases.push_back({"1 bytes follow the MessageEnd record", b});
    // chip is declared as Int32 and written in four bytes, so the stream stays aligned and the
    // declared type is the reason for the refusal.
    cases.push_back({"PlayerInfo.chip is not an Int64",
                     withInfo([](Bytes& x) { x.I32(7).String(5, "A").String(6, "B").I32(900).I64(1000); }, 8)});
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte (80 to BF).
    cases.push_back(
        {"is not UTF-8", withInfo([](Bytes& x) { x.I32(7).String(5, "\xC3\x28").String(6, "B").I64(900).I64(1000); })});
    cases.push_back({"PlayerInfo.username is a Statistics, not a string",
                     withInfo([](Bytes& x) { x.I32(7).Ref(4).String(6, "B").I64(900).I64(1000); })});
    b = {};
    // A null string is read as empty, but a null object in place of myInfo is an error.
    b.Header(1).Library(2).SaveDataClass(1).U8(10).Ref(4).StatisticsClass(4, 30).End();
    cases.push_back({"SAVEDATA.myInfo is null", b});
    b = {};
    b.Header(1).Library(2).SaveDataClass(1).Ref(4).Ref(3).PlayerInfoClass(3);
    plain(b);
    b.StatisticsClass(4, 30).End();
    cases.push_back({"SAVEDATA.myInfo is a Statistics, not a PlayerInfo", b});
    b = {};
    b.Header(1).Library(2).SaveDataClass(1).Ref(3).Ref(4).PlayerInfoClass(3, "Profile");
    plain(b);
    b.StatisticsClass(4, 30).End();
    cases.push_back({"is a Profile, not a PlayerInfo", b});
    b = {};
    b.Header(9).Library(2).String(1, "x").End();
    cases.push_back({"root object 9 is not in the stream", b});
    b = {};
    b.Header(1).Library(2).String(1, "x").End();
    cases.push_back({"root object is a string", b});
    b = {};
    // Four 80 bytes add nothing but shift; the final 08 lands at bit 28, so the length is 8 * 2^28
    // = 2147483648, one more than the limit.
    b.Header(1).U8(12).I32(2).U8(0x80).U8(0x80).U8(0x80).U8(0x80).U8(0x08);
    cases.push_back({"exceeds 2^31-1", b});
    b = {};
    b.Header(1).Library(2).U8(7);
    cases.push_back({"an array record", b});

    // A description reused by many cheap records must not multiply memory.
    b = {};
    b.Header(1).Library(2).U8(5).I32(1).Lps("Wide").I32(100);
    for (int i = 0; i < 100; ++i) b.Lps("m" + std::to_string(i));
    for (int i = 0; i < 100; ++i) b.U8(2);
    b.I32(2).U8(14).I32(100);
    // Each record costs 14 bytes yet stands for 100 members, since one type 14 record covers them
    // all with nulls. With the first object that makes 20,100 members in a stream of about 3,400
    // bytes. The ids 10 to 209 are distinct, so the duplicate check is not what refuses it.
    for (int i = 0; i < 200; ++i) b.U8(1).I32(10 + i).I32(1).U8(14).I32(100);
    b.End();
    cases.push_back({"more members than the file has bytes", b});

    for (const Case& c : cases) {
        const SaveDecodeResult r = DecodeSaveData(c.bytes.b);
        EXPECT_FALSE(r.data) << c.reason;
        EXPECT_NE(r.error.find(c.reason), std::string::npos)
            << "want \"" << c.reason << "\", got \"" << r.error << "\"";
    }
}

}  // namespace
}  // namespace spades
