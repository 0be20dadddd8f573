#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "services/Json.h"

namespace {

// The quick reading of plain text and picojson's own must agree on every value, and a
// text the quick one leaves must come out as picojson reads it.
TEST(ParseJsonTest, ReadsEveryTextAsPicojsonDoes) {
    const char* texts[] = {
        R"({"a":[1,-2,30,{"b":"東南西北","c":null,"d":true,"e":false}],"f":[]} )",
        R"( [ 0 , 007 , 123456789012345 , 1234567890123456 , -9 ] )",
        R"([1.5, 2e3, -1E-2, 3.])",
        R"({"k":1,"k":[2]})",
        R"(["a\"b","\u6771","tab\there"])",
        R"({"x": {}})",
    };
    for (const char* text : texts) {
        picojson::value expected;
        const std::string fault = picojson::parse(expected, text);
        ASSERT_EQ(fault, "") << text;
        std::string error;
        const auto read = services::parseJson(text, &error);
        ASSERT_TRUE(read.has_value()) << text << ": " << error;
        EXPECT_EQ(read->serialize(), expected.serialize()) << text;
        // The flat document holds the same values, read quickly or through picojson.
        const auto document = services::readJsonDocument(text, &error);
        ASSERT_TRUE(document.has_value()) << text << ": " << error;
        EXPECT_EQ(document->root().serialize(), expected.serialize()) << text;
    }
}

TEST(ParseJsonTest, FlatDocumentWalksListsAndObjects) {
    std::string error;
    const auto document = services::readJsonDocument(R"({"k":1,"list":[[],["a",2,null],true],"k":[3]})", &error);
    ASSERT_TRUE(document.has_value()) << error;
    const services::JsonValue root = document->root();
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 0u);  // an object is no list
    const auto k = root.member("k");  // a repeated name keeps its last value
    ASSERT_TRUE(k && k->isArray());
    EXPECT_EQ((*k)[0].number(), 3);
    EXPECT_FALSE(root.member("missing").has_value());
    const auto list = root.member("list");
    ASSERT_TRUE(list && list->size() == 3);
    EXPECT_EQ((*list)[0].size(), 0u);
    EXPECT_EQ((*list)[1][0].text(), "a");
    EXPECT_EQ((*list)[1][1].text(), "");  // a number is no string
    EXPECT_TRUE((*list)[1][2].isNull());
    EXPECT_TRUE((*list)[2].boolean());
    EXPECT_EQ(services::JsonValue().size(), 0u);
}

TEST(ParseJsonTest, KeepsSignedZeroAndFaults) {
    std::string error;
    const auto zero = services::parseJson("[-0]", &error);
    ASSERT_TRUE(zero.has_value());
    EXPECT_TRUE(std::signbit(zero->get<picojson::array>()[0].get<double>()));

    struct Case {
        const char* text;
        services::JsonFault fault;
    };
    const Case cases[] = {
        {"[1,2", services::JsonFault::Syntax},      {"[1] x", services::JsonFault::Syntax},
        {"{\"a\" 1}", services::JsonFault::Syntax}, {"[\"a\nb\"]", services::JsonFault::Syntax},
        {"", services::JsonFault::Syntax},          {"[[[1]]]", services::JsonFault::TooDeep},
    };
    for (const Case& c : cases) {
        services::JsonFault fault = services::JsonFault::None;
        EXPECT_FALSE(services::parseJson(c.text, &error, 2, &fault).has_value()) << c.text;
        EXPECT_EQ(fault, c.fault) << c.text;
        // The flat document refuses the same texts in the same words.
        std::string flatError;
        services::JsonFault flatFault = services::JsonFault::None;
        EXPECT_FALSE(services::readJsonDocument(c.text, &flatError, 2, &flatFault).has_value()) << c.text;
        EXPECT_EQ(flatFault, c.fault) << c.text;
        EXPECT_EQ(flatError, error) << c.text;
    }
}

}  // namespace
