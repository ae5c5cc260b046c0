/*
 * Checks that 16-bit arithmetic and table subscripts stop a program when they leave their range.
 * Each body runs inside run_program on a headless host, which turns the error into exit status 1
 * and a report text. Bodies that stay just inside the limits have to end with status 0.
 */
#include "tests/pairdeal/pairdeal_fixture.h"

namespace {

using namespace pairdeal_test;

using console::Int16;

// A new host for each call keeps reports apart, so the text can be compared whole, with its line
// breaks.
void expect_failure(const std::function<void()>& body, const std::string& report) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host, body), 1);
    EXPECT_EQ(host.report_text(), report);
}

TEST(CheckedInt16, ArithmeticOutside16BitsIsAnOverflow) {
    expect_failure([] { (void)(Int16(32767) + 1); }, "\nOverflow in addition\n");
    expect_failure([] { (void)(Int16(-32768) - 1); }, "\nOverflow in subtraction\n");
    expect_failure([] { (void)(Int16(200) * 200); }, "\nOverflow in multiplication\n");
    // The one quotient of two 16-bit numbers that does not fit: 32768 is one above the largest
    // value.
    expect_failure([] { (void)(Int16(-32768) / -1); }, "\nOverflow in division\n");
    expect_failure(
        [] {
            Int16 n = 40000;
            (void)n;
        },
        "\nOverflow in assignment\n");
    expect_failure([] { (void)(Int16(1) / 0); }, "\nIllegal function call in division\n");

    console::HeadlessHost host;
    // The status matters as much as the checks inside: an error part way would skip the remaining
    // ones and show only here. -7 % 3 is -1 because the remainder takes the sign of the dividend.
    EXPECT_EQ(run_program(host,
                          [] {
                              Int16 n = 32766;
                              n += 1;
                              EXPECT_EQ(n.value(), 32767);
                              EXPECT_EQ((Int16(-32767) - 1).value(), -32768);
                              EXPECT_EQ((Int16(-7) % 3).value(), -1);
                              EXPECT_TRUE(Int16(3) < 4);
                          }),
              0);
}

TEST(CheckedTable, AnIndexOutsideTheDeclaredRangeIsReported) {
    // Static, so that the lambdas can use it without a capture. Both bounds are valid subscripts:
    // 0 to 40 is 41 elements.
    static console::Table<Int16, 0, 40> table("table");
    expect_failure([] { table[41] = 1; }, "\nSubscript out of range in table\n");
    expect_failure([] { (void)table[-1]; }, "\nSubscript out of range in table\n");
    static console::Table<int, 1, 750> from_one("from_one");
    expect_failure([] { (void)from_one[0]; }, "\nSubscript out of range in from_one\n");

    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [] {
                              table[0] = 5;
                              table[Int16(40)] = 6;
                              from_one[750] = 7;
                              EXPECT_EQ(table[0].value() + table[40].value(), 11);
                              EXPECT_EQ(from_one[750], 7);
                          }),
              0);
}

} // namespace
