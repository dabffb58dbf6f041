// Texts read within their page (unit/page_end_checks.h), before a page committed without access.
#include "unit/page_end_checks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <windows.h>

namespace vidiv {
namespace {

TEST(PageEnd, TextsAreNotReadIntoTheNextPage) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const std::size_t pageSize = system.dwPageSize;
    void* const pages =
        VirtualAlloc(nullptr, 2 * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(pages, nullptr);
    char* const pageEnd = static_cast<char*>(pages) + pageSize;
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(pageEnd, pageSize, PAGE_NOACCESS, &previous));
    test::expect_texts_read_within_their_page(pageEnd);
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace
} // namespace vidiv
