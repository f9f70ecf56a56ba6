// Our "pb" inside the state: the addressbook Person with repeated phone numbers.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <memory>
#include <string>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/pb/PbModules.h"
#include "support/TempDir.h"

namespace {

namespace gp = google::protobuf;

// Compares the pb modules with libprotobuf itself. This schema, in text form, becomes a binary
// descriptor set that the fixture loads into pb, and libprotobuf encodes a reference person from
// the same schema. Both byte strings become Lua globals, and the tests evaluate chunks against
// them. Further tests cover the errors that bad input raises and the conversion, buffer, slice and
// file modules.
constexpr const char* kAddressBook = R"(
  name: "addressbook.proto" package: "tutorial" syntax: "proto3"
  message_type {
    name: "Person"
    field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "id" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "email" number: 3 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "phones" number: 4 label: LABEL_REPEATED type: TYPE_MESSAGE
            type_name: ".tutorial.Person.PhoneNumber" }
    nested_type {
      name: "PhoneNumber"
      field { name: "number" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "type" number: 2 label: LABEL_OPTIONAL type: TYPE_ENUM
              type_name: ".tutorial.Person.PhoneType" }
    }
    enum_type { name: "PhoneType" value { name: "MOBILE" number: 0 }
                value { name: "HOME" number: 1 } value { name: "WORK" number: 2 } }
  }
  message_type {
    name: "AddressBook"
    field { name: "people" number: 1 label: LABEL_REPEATED type: TYPE_MESSAGE
            type_name: ".tutorial.Person" }
  }
)";

// What protoc --descriptor_set_out writes for addressbook.proto.
std::string DescriptorSet(gp::FileDescriptorProto& file) {
    // Fills the caller's file as well, and ReferencePerson builds its types from that same schema
    // afterwards.
    EXPECT_TRUE(gp::TextFormat::ParseFromString(kAddressBook, &file));
    gp::FileDescriptorSet set;
    *set.add_file() = file;
    return set.SerializeAsString();
}

// The same person encoded by libprotobuf itself, from its text form.
std::string ReferencePerson(const gp::FileDescriptorProto& file) {
    // The order of these locals matters: they are destroyed in reverse, so the message goes before
    // the factory that made its type, and the factory before the pool that holds the descriptors.
    gp::DescriptorPool pool;
    const gp::FileDescriptor* fd = pool.BuildFile(file);
    gp::DynamicMessageFactory factory(&pool);
    // New gives a message that the caller owns, hence the unique_ptr; the prototype stays with the
    // factory.
    std::unique_ptr<gp::Message> msg(
        factory.GetPrototype(fd->FindMessageTypeByName("Person"))->New());
    // Naming phones twice appends two entries to the repeated field, and the enum values are given
    // by name.
    EXPECT_TRUE(gp::TextFormat::ParseFromString(
        R"(name: "Ana" id: 7 email: "ana@example.org"
           phones { number: "555-1" type: HOME } phones { number: "555-2" type: WORK })",
        msg.get()));
    return msg->SerializeAsString();
}

// Gives each test a fresh state with the schema loaded and the globals pb, descriptors and
// reference in place.
class PbTest : public ::testing::Test {
  protected:
    PbTest() {
        platform::lua::PreloadPbModules(lua);
        gp::FileDescriptorProto file;
        // Must run before ReferencePerson, since this call is what fills file.
        const std::string set = DescriptorSet(file);
        reference = ReferencePerson(file);
        lua_State* L = lua.L();
        // Encoded bytes may contain zeros, so the length is passed explicitly; lua_pushstring
        // would stop at the first one.
        lua_pushlstring(L, set.data(), set.size());
        lua_setglobal(L, "descriptors");
        lua_pushlstring(L, reference.data(), reference.size());
        lua_setglobal(L, "reference");
        // The assert turns a false result from pb.load into an error, so a schema that does not
        // load stops the fixture here. pb stays global for the chunks of the tests.
        lua.DoString("pb = require('pb'); assert(pb.load(descriptors))");
    }
    // Wraps the chunk in a function and returns its first result as text. The extra parentheses
    // cut several results down to one and turn no result into nil, which tostring can print.
    // Errors are not caught here and leave through DoString.
    std::string Eval(const std::string& chunk) {
        lua.DoString("__r = tostring(((function() " + chunk + " end)()))");
        lua_getglobal(lua.L(), "__r");
        // Copies the text before the pop, since the pointer is only good while Lua keeps the
        // string.
        std::string out = lua_tostring(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return out;
    }

    platform::lua::LuaState lua;
    std::string reference;
};

TEST_F(PbTest, EncodesAndDecodesThePersonWithRepeatedPhones) {
    // person is left global because a later row puts it into an AddressBook. One phone type is
    // given by name and the other by number, and both must encode alike.
    lua.DoString(R"(
        person = { name = "Ana", id = 7, email = "ana@example.org",
                   phones = { { number = "555-1", type = "HOME" },
                              { number = "555-2", type = 2 } } }
        bytes = pb.encode("tutorial.Person", person)
    )");
    // A Lua table keeps no order of fields, so equal bytes also show that the encoder writes the
    // fields in the same order as libprotobuf.
    EXPECT_EQ(Eval("return bytes == reference"), "true");
    // Decoding gives enum values back as names, so the type written as 2 reads WORK. "2Bo2" stands
    // for two people, the second named Bo, and two phones for the first. A type name works with or
    // without its leading dot. Unknown names give nil and bytes that are no descriptor set give
    // false, without an error being raised.
    const struct {
        const char* chunk;
        const char* expected;
    } cases[] = {
        {"local p = pb.decode('tutorial.Person', reference) return p.name .. p.id .. p.email",
         "Ana7ana@example.org"},
        {"local p = pb.decode('tutorial.Person', reference) return #p.phones", "2"},
        {"local p = pb.decode('.tutorial.Person', reference)"
         " return p.phones[1].number .. p.phones[1].type .. p.phones[2].type",
         "555-1HOMEWORK"},
        {"local b = pb.encode('tutorial.AddressBook', { people = { person, { name = 'Bo' } } })"
         " local book = pb.decode('tutorial.AddressBook', b)"
         " return #book.people .. book.people[2].name .. #book.people[1].phones",
         "2Bo2"},
        {"return table.concat(pb.types(), ',')",
         "tutorial.AddressBook,tutorial.Person,tutorial.Person.PhoneNumber"},
        {"local f = pb.fields('tutorial.Person')[4]"
         " return f.name .. f.number .. f.type .. f.label .. f.typeName",
         "phones4messagerepeatedtutorial.Person.PhoneNumber"},
        {"return select(3, pb.type('tutorial.Person.PhoneType'))", "enum"},
        {"return pb.enum('tutorial.Person.PhoneType', 'WORK')", "2"},
        {"return pb.enum('tutorial.Person.PhoneType', 2.0)", "WORK"},
        // Only an integer can name a value.
        {"return pb.enum('tutorial.Person.PhoneType', 2.5)", "nil"},
        {"return pb.enum('tutorial.Person.PhoneType', 0/0)", "nil"},
        {"return pb.enum('tutorial.Person.PhoneType', 1e300)", "nil"},
        {"return pb.type('tutorial.Nobody')", "nil"},
        {"return (pb.load('not a descriptor set'))", "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
    }
}

TEST_F(PbTest, BadTablesAndBytesRaiseLuaErrors) {
    // The id rows cover the ways a number can miss int32: a fraction, 2^31 as one above the
    // maximum, and NaN. In the last row Lua sees three bytes of 255; each has the top bit that
    // says another varint byte follows, so the first tag never ends.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"pb.encode('tutorial.Nobody', {})", "unknown message type 'tutorial.Nobody'"},
        {"pb.encode('tutorial.Person', { id = 'seven' })", "expects a number"},
        {"pb.encode('tutorial.Person', { id = 1.5 })", "integer in range"},
        {"pb.encode('tutorial.Person', { id = 2^31 })", "integer in range"},
        {"pb.encode('tutorial.Person', { id = 0/0 })", "integer in range"},
        {"pb.encode('tutorial.Person', { phones = { { type = 'FAX' } } })", "not a value"},
        {"pb.decode('tutorial.Person', '\\255\\255\\255')", "not a valid tutorial.Person"},
    };
    for (const auto& c : cases) {
        try {
            lua.DoString(c.code);
            // Reached only when the chunk raised nothing, which is itself a failure.
            ADD_FAILURE() << c.code;
        } catch (const platform::lua::LuaError& e) {
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
}

// Every conversion of "pb.conv" under its own name, each direction with its own values:
// a name bound to the wrong direction gives another number for at least one row (uint32
// is the one conversion that is the same cut both ways).
TEST_F(PbTest, EachConversionDoesWhatItsNameSays) {
    // The sint rows use zigzag, where n becomes 2n from zero up and -2n - 1 below it: 1 gives 2,
    // -1 gives 1, and -2147483648 gives 4294967295. The int32 rows keep the 32 bits and change
    // only the reading of the sign, so -1 is 4294967295. The float rows carry the IEEE bit pattern
    // as an integer: 1 is 0x3f800000, which is 1065353216.
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"encode_int32(-1)", "4294967295"},
        {"encode_int32(7)", "7"},
        {"decode_int32(4294967295)", "-1"},
        {"decode_int32(2147483648)", "-2147483648"},
        {"encode_uint32(4294967295)", "4294967295"},
        {"encode_uint32(-1)", "4294967295"},
        {"decode_uint32(4294967295)", "4294967295"},
        {"decode_uint32(4294967296 + 5)", "5"},  // a wider varint keeps its low 32 bits
        {"decode_uint32(3.9)", "3"},
        {"encode_sint32(-1)", "1"},
        {"encode_sint32(1)", "2"},
        {"encode_sint32(-2147483648)", "4294967295"},
        {"decode_sint32(1)", "-1"},
        {"decode_sint32(4294967294)", "2147483647"},
        {"encode_sint64(-3)", "5"},
        {"decode_sint64(5)", "-3"},
        {"decode_sint64(6)", "3"},
        {"encode_float(1)", "1065353216"},
        {"encode_float(-2)", "3221225472"},
        {"decode_float(1065353216)", "1"},
        {"decode_float(3221225472)", "-2"},
    };
    for (const auto& c : cases) {
        // %.17g prints enough digits to tell any two doubles apart, while Lua's own tostring would
        // round to 14.
        const std::string chunk = std::string(
                                      "local c = require('pb.conv') return string.format("
                                      "'%.17g', c.") +
                                  c.call + ")";
        EXPECT_EQ(Eval(chunk.c_str()), c.expected) << c.call;
    }
}

TEST_F(PbTest, TheSubModulesWriteReadAndConvert) {
    wltest::TempDir dir;
    // Set before the rows run, as the last one writes and reads the file under this global.
    lua_pushstring(lua.L(), (dir.str() + "/person.bin").c_str());
    lua_setglobal(lua.L(), "path");
    // A tag is a field number and a wire type, so tag(1, 2) opens the length-prefixed name and
    // tag(2, 0) the varint id. Reading them back gives 1, 2, Ana, 2, 0, 7, then true at the end
    // and nil for one read too many. In '\5ab' the length promises five bytes where two follow:
    // the read gives nil and the position is still 1, so a failed read consumes nothing.
    const struct {
        const char* chunk;
        const char* expected;
    } cases[] = {
        // The buffer writes what pb.encode writes; the slice reads it back.
        {"local b = require('pb.buffer').new()"
         " b:tag(1, 2):bytes('Ana'):tag(2, 0):varint(7)"
         " return b:result() == pb.encode('tutorial.Person', { name = 'Ana', id = 7 })",
         "true"},
        {"local s = require('pb.slice').new(pb.encode('tutorial.Person', { name = 'Ana', id = 7 }))"
         " local f1, w1 = s:tag() local name = s:bytes() local f2, w2 = s:tag()"
         " return f1 .. w1 .. name .. f2 .. w2 .. s:varint() .. tostring(s:eof())"
         " .. tostring((s:varint()))",
         "12Ana207truenil"},
        {"local s = require('pb.slice').new('\\5ab') return tostring((s:bytes())) .. s:pos()",
         "nil1"},
        {"local c = require('pb.conv') return c.encode_sint32(-1) .. c.decode_sint32(3)"
         " .. c.encode_int32(-1) .. c.decode_int32(4294967295)",
         "1-24294967295-1"},
        {"local c = require('pb.conv') return c.encode_float(1) == 0x3f800000 and"
         " c.decode_float(0x3f800000)",
         "1"},
        {"local io = require('pb.io') assert(io.write(path, reference))"
         " return io.read(path) == reference and select(2, io.read(path .. '.missing')) ~= nil",
         "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
    }
}

}  // namespace
