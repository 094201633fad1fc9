// The inheritance classes on their own: what each writes to std::cout, where it flushes, and the
// shape of the hierarchy (virtual destructors, base access, the two D parts of a B).
#include "lifecycle/inheritance.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Collects text like a stringbuf and remembers how much had been written at each flush, so a
// test can tell std::endl from a bare '\n' and spot flushes that should not happen.
class RecordingBuffer : public std::stringbuf {
 public:
  std::vector<std::size_t> flushPoints;

 protected:
  int sync() override {
    flushPoints.push_back(str().size());
    return std::stringbuf::sync();
  }
};

// Redirects std::cout into a RecordingBuffer for its own lifetime.
class CoutCapture {
 public:
  CoutCapture() : previous_(std::cout.rdbuf(&buffer_)) {}
  ~CoutCapture() { std::cout.rdbuf(previous_); }
  CoutCapture(const CoutCapture&) = delete;
  CoutCapture& operator=(const CoutCapture&) = delete;

  std::string text() const { return buffer_.str(); }
  const std::vector<std::size_t>& flushPoints() const { return buffer_.flushPoints; }
  void clear() {
    buffer_.str("");
    buffer_.flushPoints.clear();
  }

 private:
  RecordingBuffer buffer_;
  std::streambuf* previous_;
};

using Flushes = std::vector<std::size_t>;

class CoutTest : public ::testing::Test {
 protected:
  CoutCapture cout;
};

// ---- Employee ----

using EmployeeTest = CoutTest;

TEST_F(EmployeeTest, ConstructionAnnouncesBaseThenDerivedFlushingEachLine) {
  Employee worker("Ezbo", 20, 100000);
  EXPECT_EQ(cout.text(), "ctor Human\nctor Employee\n");
  EXPECT_EQ(cout.flushPoints(), (Flushes{11, 25}));
  EXPECT_EQ(worker.getName(), "Ezbo");
  EXPECT_EQ(worker.getAge(), 20);
  EXPECT_EQ(worker.getWage(), 100000.0);
}

TEST_F(EmployeeTest, DestructionIsSilent) {
  std::optional<Employee> worker;
  worker.emplace("Ezbo", 20, 100000);
  cout.clear();
  worker.reset();
  EXPECT_EQ(cout.text(), "");
  EXPECT_TRUE(cout.flushPoints().empty());
}

TEST_F(EmployeeTest, EachTaxMultipliesTheWageByTheFactorAgain) {
  Employee worker("Ezbo", 20, 100000);
  cout.clear();

  applyTax(worker);
  EXPECT_EQ(worker.getWage(), 100000 * 0.87);
  EXPECT_EQ(cout.text(), "") << "applyTax must write nothing";
  worker.print();
  EXPECT_EQ(cout.text(), "Ezbo 20 87000\n");

  cout.clear();
  applyTax(worker);
  EXPECT_EQ(worker.getWage(), 100000 * 0.87 * 0.87);
  worker.print();
  EXPECT_EQ(cout.text(), "Ezbo 20 75690\n");
}

struct PrintCase {
  const char* label;
  const char* name;
  int age;
  double wage;
  const char* line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.label;
}

class EmployeePrintTest : public ::testing::TestWithParam<PrintCase> {
 protected:
  CoutCapture cout;
};

// The wage follows the stream's default format: six significant digits, no trailing zeros,
// scientific outside the plain-decimal range.
TEST_P(EmployeePrintTest, WritesNameAgeWageSeparatedBySingleSpacesThenFlushes) {
  const PrintCase& c = GetParam();
  Employee worker(c.name, c.age, c.wage);
  cout.clear();
  worker.print();
  EXPECT_EQ(cout.text(), c.line);
  EXPECT_EQ(cout.flushPoints(), (Flushes{cout.text().size()}));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EmployeePrintTest,
    ::testing::Values(PrintCase{"WholeWage", "Ezbo", 20, 87000, "Ezbo 20 87000\n"},
                      PrintCase{"FractionalWage", "Ann", 0, 1234.5, "Ann 0 1234.5\n"},
                      PrintCase{"RoundedToSixDigits", "Bo", 41, 75690.00001, "Bo 41 75690\n"},
                      PrintCase{"LargeWageGoesScientific", "Cy", 65, 1234567,
                                "Cy 65 1.23457e+06\n"},
                      PrintCase{"TinyWageGoesScientific", "Di", 33, 0.00001, "Di 33 1e-05\n"},
                      PrintCase{"NegativeAge", "Ed", -1, 0, "Ed -1 0\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Shape ----

using ShapeTest = CoutTest;

TEST_F(ShapeTest, ShowThroughShapeReferenceReachesCircle) {
  Circle circle;
  Shape& shape = circle;
  shape.show();
  EXPECT_EQ(cout.text(), "Circle\n");
  EXPECT_EQ(cout.flushPoints(), (Flushes{7}));
}

// ---- D, A, C, B ----

struct LifeCase {
  const char* label;
  std::function<void()> live;  // builds and destroys one object
  const char* trace;
};

void PrintTo(const LifeCase& c, std::ostream* os) {
  *os << c.label;
}

class HierarchyLifetimeTest : public ::testing::TestWithParam<LifeCase> {
 protected:
  CoutCapture cout;
};

// The whole trace stays on one line: nothing in this family ends a line or flushes.
TEST_P(HierarchyLifetimeTest, WritesConstructionThenDestructionWithoutFlushing) {
  GetParam().live();
  EXPECT_EQ(cout.text(), GetParam().trace);
  EXPECT_TRUE(cout.flushPoints().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, HierarchyLifetimeTest,
    ::testing::Values(LifeCase{"LoneD", [] { D d; }, "D~D"},
                      LifeCase{"LoneA", [] { A a; }, "DA~A~D"},
                      LifeCase{"LoneC", [] { C c; }, "DC~C~D"},
                      LifeCase{"AThroughD", [] { delete static_cast<D*>(new A); }, "DA~A~D"},
                      LifeCase{"CThroughD", [] { delete static_cast<D*>(new C); }, "DC~C~D"},
                      LifeCase{"BThroughA", [] { delete static_cast<A*>(new B); },
                               "DADCB~B~C~D~A~D"},
                      LifeCase{"BOnTheStack", [] { B b; }, "DADCB~B~C~D~A~D"}),
    [](const auto& info) { return std::string(info.param.label); });

using HierarchyBTest = CoutTest;

TEST_F(HierarchyBTest, BuildTraceIsCompleteBeforeDeleteThroughA) {
  A* b = new B;
  EXPECT_EQ(cout.text(), "DADCB");
  delete b;
  EXPECT_EQ(cout.text(), "DADCB~B~C~D~A~D");
}

// ---- Shape of the hierarchy ----
// Properties the output alone cannot show; checked when this file compiles.

template <typename T>
concept NameIsPublic = requires {
  &T::name;
};
template <typename T>
concept AgeIsPublic = requires {
  &T::age;
};
template <typename T>
concept WageIsPublic = requires {
  &T::wage;
};

// Proves the probes above can succeed, so their failures below mean "not accessible".
struct OpenRecord {
  std::string name;
  int age;
  double wage;
};
static_assert(NameIsPublic<OpenRecord> && AgeIsPublic<OpenRecord> && WageIsPublic<OpenRecord>);

// Employee::print reading name and age already shows they are not private.
static_assert(!NameIsPublic<Human> && !AgeIsPublic<Human>);
static_assert(!NameIsPublic<Employee> && !AgeIsPublic<Employee> && !WageIsPublic<Employee>);
static_assert(std::is_convertible_v<Employee*, Human*>);

// Only D's family is meant to be destroyed through a base pointer.
static_assert(!std::is_polymorphic_v<Human> && !std::is_polymorphic_v<Employee>);
static_assert(std::is_abstract_v<Shape> && !std::has_virtual_destructor_v<Shape>);
static_assert(std::is_convertible_v<Circle*, Shape*>);
static_assert(std::has_virtual_destructor_v<D> && std::has_virtual_destructor_v<A> &&
              std::has_virtual_destructor_v<C> && std::has_virtual_destructor_v<B>);

// B reaches A publicly but not C; and because D is not a virtual base, B holds two D parts, which
// makes B* to D* ambiguous.
static_assert(std::is_base_of_v<A, B> && std::is_convertible_v<B*, A*>);
static_assert(std::is_base_of_v<C, B> && !std::is_convertible_v<B*, C*>);
static_assert(std::is_base_of_v<D, B> && !std::is_convertible_v<B*, D*>);

}  // namespace
