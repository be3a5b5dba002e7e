// Linked with the program's allocation guard, which replaces the global allocation functions.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <new>
#include <ostream>

namespace {

// Far more than any address space holds, so every allocation function fails at once.
volatile std::size_t g_impossible = std::size_t{1} << 62;
void* volatile g_sink = nullptr;

struct AllocationForm {
  const char* name;
  std::function<void()> allocate;
  friend void PrintTo(const AllocationForm& c, std::ostream* os) { *os << c.name; }
};

class AllocationFailure : public testing::TestWithParam<AllocationForm> {};

TEST_P(AllocationFailure, WritesTheSizeAndAbortsWithoutUnwinding) {
  EXPECT_EXIT(
      {
        try {
          GetParam().allocate();
        } catch (...) {
          std::_Exit(101);  // an exception escaped: the guard failed
        }
        std::_Exit(g_sink == nullptr ? 102 : 103);  // the call came back
      },
      // The line ends the output; a sanitizer may write a warning of its own before it.
      testing::KilledBySignal(SIGABRT),
      "(^|\n)memory allocation of 4611686018427387904 bytes failed\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AllocationFailure,
    testing::Values(
        AllocationForm{"New", [] { g_sink = ::operator new(g_impossible); }},
        AllocationForm{"NewArray", [] { g_sink = new char[g_impossible]; }},
        AllocationForm{"NoThrow", [] { g_sink = ::operator new(g_impossible, std::nothrow); }},
        AllocationForm{"NoThrowArray", [] { g_sink = new (std::nothrow) char[g_impossible]; }},
        AllocationForm{"Aligned",
                       [] { g_sink = ::operator new (g_impossible, std::align_val_t{64}); }},
        AllocationForm{"AlignedArray",
                       [] { g_sink = ::operator new[](g_impossible, std::align_val_t{64}); }},
        AllocationForm{
            "AlignedNoThrow",
            [] { g_sink = ::operator new (g_impossible, std::align_val_t{64}, std::nothrow); }},
        AllocationForm{
            "AlignedNoThrowArray",
            [] { g_sink = ::operator new[](g_impossible, std::align_val_t{64}, std::nothrow); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AllocationGuard, OrdinaryAllocationsSucceedWithTheirAlignment) {
  struct alignas(256) Wide {
    char bytes[300];
  };
  auto* wide = new Wide[3];
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 256, 0u);
  delete[] wide;
  auto* nothing = new char[0];
  EXPECT_NE(nothing, nullptr);
  delete[] nothing;
}

}  // namespace
