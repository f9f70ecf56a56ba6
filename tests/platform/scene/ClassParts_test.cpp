// A class declared in two parts (template part in scene/, script part in lua/) meets in
// one registry entry whatever order the parts arrive in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/TemplateFields.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using platform::scene::ClassInfo;
using platform::scene::TypeRegistry;

class Split : public platform::scene::Behaviour {
  public:
    int level = 1;
};

// Builds the half that gives the class its name, base type and fields. It returns a new ClassInfo
// on each call, so a test can add the same part twice.
ClassInfo TemplatePart() {
    ClassInfo part = platform::scene::detail::ClassEntry<Split>();
    platform::scene::detail::AddTemplatePart<Split>(part, "test.parts.Split");
    part.baseType = typeid(platform::scene::Behaviour);
    part.fields.push_back(platform::scene::detail::MemberField("level", &Split::level));
    return part;
}

// Builds the half that brings methods and enums. It carries no class name, so the registry can
// match it to the other half by C++ type only.
ClassInfo ScriptPart() {
    ClassInfo part = platform::scene::detail::ClassEntry<Split>();
    part.hasScriptPart = true;
    part.methods.push_back({"Bump", {}});
    part.enums.push_back({"Mode", {{"On", 1}}});
    return part;
}

TEST(ClassPartsTest, BothPartsMeetInOneEntryInEitherOrder) {
    for (const bool scriptFirst : {true, false}) {
        SCOPED_TRACE(scriptFirst ? "script part first" : "template part first");
        // A local registry for each order, so that the second round does not meet the parts of the
        // first.
        TypeRegistry registry;
        registry.Add(scriptFirst ? ScriptPart() : TemplatePart());
        registry.Add(scriptFirst ? TemplatePart() : ScriptPart());

        const ClassInfo* byName = registry.Find("test.parts.Split");
        ASSERT_NE(byName, nullptr);
        // Lookup by name and by type must give the same entry, not two equal ones.
        EXPECT_EQ(byName, registry.Find(typeid(Split)));
        EXPECT_EQ(registry.classes().size(), 1u);
        EXPECT_TRUE(registry.waitingParts().empty());
        EXPECT_TRUE(byName->hasTemplatePart && byName->hasScriptPart);
        EXPECT_EQ(byName->baseType, typeid(platform::scene::Behaviour));
        ASSERT_EQ(byName->fields.size(), 1u);
        EXPECT_EQ(byName->fields[0].name, "level");
        EXPECT_TRUE(byName->createComponent != nullptr);
        ASSERT_EQ(byName->methods.size(), 1u);
        EXPECT_EQ(byName->methods[0].name, "Bump");
        ASSERT_EQ(byName->enums.size(), 1u);
    }
}

// Without a template part the class has no name yet, so the registry keeps the part aside, hides
// it from lookup and lists its type in waitingParts().
TEST(ClassPartsTest, AScriptPartAloneStaysOutOfSightAndIsReported) {
    TypeRegistry registry;
    registry.Add(ScriptPart());
    EXPECT_EQ(registry.Find(typeid(Split)), nullptr);
    EXPECT_TRUE(registry.classes().empty());
    EXPECT_EQ(registry.waitingParts(), std::vector<std::type_index>{typeid(Split)});
}

TEST(ClassPartsTest, APartDeclaredTwiceIsRefused) {
    struct Case {
        const char* what;
        // Plain function pointers, called just before each Add. The list must not be empty,
        // because the test takes its last element.
        std::vector<ClassInfo (*)()> parts;
    };
    const Case cases[] = {
        {"two template parts", {&TemplatePart, &TemplatePart}},
        {"two script parts, the class not yet named", {&ScriptPart, &ScriptPart}},
        {"two script parts, the class named", {&TemplatePart, &ScriptPart, &ScriptPart}},
        {"a second script part after the whole class", {&ScriptPart, &TemplatePart, &ScriptPart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeRegistry registry;
        // Adds all parts but the last. With three parts, indexes 0 and 1 go in here, where a throw
        // would fail the test, and index 2 must be the one refused.
        for (std::size_t i = 0; i + 1 < c.parts.size(); ++i) {
            registry.Add(c.parts[i]());
        }
        EXPECT_THROW(registry.Add(c.parts.back()()), std::logic_error);
    }
}

TEST(ClassPartsTest, TemplateFieldsExposeTheirValueWithoutTheirType) {
    Split probe;
    probe.level = 4;
    const platform::scene::FieldInfo f =
        platform::scene::detail::MemberField("level", &Split::level);
    // The accessors below pass untyped pointers, so a caller has to check this type before
    // casting.
    EXPECT_EQ(f.valueType, typeid(int));
    int seen = 0;
    // readValue hands the address of the member to the callback together with the caller's own
    // pointer. The callback does the typed copy, here 4 into seen.
    f.readValue(
        probe,
        [](const void* v, void* out) { *static_cast<int*>(out) = *static_cast<const int*>(v); },
        &seen);
    EXPECT_EQ(seen, 4);
    const int next = 9;
    // The pointer must address a value of the field's own type, an int here.
    f.writeValue(probe, &next);
    EXPECT_EQ(probe.level, 9);
}

}  // namespace
