/*
 * Runs tables of texts through the conversions to a 32-bit integer and to a boolean, then checks
 * the way back from integer to text and the error for a text that is no boolean. A row holds a
 * text, whether it is accepted and, if so, its value; for a refused text only the refusal is
 * checked.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "ini/NumberText.h"

// Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1. Leading zeros do not count
// towards the size: $00000000FF is 255, while $100000000 needs 33 bits and is refused. A sign goes
// with decimal digits only, and a blank may stand before the number but not after it.
TEST(NumberText, ConvertsDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Case cases[] = {
        {"10", true, 10},
        {"$1F", true, 31},
        {"x1F", true, 31},
        {"X1f", true, 31},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"+7", true, 7},
        {"-5", true, -5},
        {" 12", true, 12},
        {"$FFFFFFFF", true, -1},
        {"$00000000FF", true, 255},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"12 ", false, 0},
        {"1e3", false, 0},
        {"-0x10", false, 0},
        {"-$10", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"\t12", false, 0},
        {"+", false, 0},
        {"- 1", false, 0},
        {"0x-1", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 12345, so a call that reports success without storing a value fails the
        // check below.
        std::int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(NumberText, WritesPlainDecimal) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

TEST(NumberText, BooleanTextRule) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // A number is true unless it is zero, fractions included: 1.5 is true and 0.0 is false.
    const Case cases[] = {{"-1", true, true},   {"0", true, false},     {"5", true, true},
                          {"TRUE", true, true}, {"false", true, false}, {"yes", false, false},
                          {"", false, false},   {"1.5", true, true},    {"0.0", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected value, so a call that accepts the text but stores
        // nothing is noticed.
        bool value = !c.value;
        EXPECT_EQ(TryStrToBool(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    try {
        StrToBool("maybe");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'maybe' is not a valid boolean value");
    }
}
