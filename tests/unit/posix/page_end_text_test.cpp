// Texts read within their page (unit/page_end_checks.h), before a page mapped without access.
#include "unit/page_end_checks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>

namespace vidiv {
namespace {

TEST(PageEnd, TextsAreNotReadIntoTheNextPage) {
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* const pages =
        mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* const pageEnd = static_cast<char*>(pages) + pageSize;
    ASSERT_EQ(mprotect(pageEnd, pageSize, PROT_NONE), 0);
    test::expect_texts_read_within_their_page(pageEnd);
    munmap(pages, 2 * pageSize);
}

} // namespace
} // namespace vidiv
