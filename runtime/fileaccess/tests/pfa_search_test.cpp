// The recursive wildcard search of the Windows location against find
// -iname, its pseudo directory, the wrappers that no location serves here,
// and the one user-interface manager of the process.
#include <stdio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_search.h"
#include "runtime/fileaccess/handle/pfa_ui.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/child_run.h"

namespace {

// Parses a name into a new handle that the caller frees. When the parse fails, the caller gets
// what pfa_free_pro_file leaves in h, so the null result relies on that call clearing the pointer
// through its address.
pfa* parsed_or_null(const std::string& name) {
  pfafs_test_register();
  pfa* h = nullptr;
  pfa_alloc_pro_file(&h);
  if (pfa_parse_to_pro_file(h, name.c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  return h;
}

// Sorted here by byte value, the same order std::sort gives the names read from the search,
// whatever order the command printed them in.
std::vector<std::string> lines_of(const std::string& command) {
  std::vector<std::string> out = OutputLines(RunShell(command).out);
  std::sort(out.begin(), out.end());
  return out;
}

// The last element of an entry's full name, lower-cased.
std::string pfasearch_leaf(pfa* entry) {
  // A matching folder's name ends in a backslash, which is removed first, so "...\a\b\c.prt\"
  // gives "c.prt" just as a file would.
  char full[PFA_NAME_SIZE + 8] = {};
  pfa_get_full_name(entry, full);
  std::string name = full;
  if (!name.empty() && name.back() == '\\') name.pop_back();
  name = name.substr(name.find_last_of('\\') + 1);
  for (char& ch : name) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  return name;
}

// The search result handle is read and closed through the public directory
// calls, as any directory is; the tree is left as it was.
TEST(PfafsWildcardSearch, ReadsWhatFindInameFindsAtAnyDepthAndCloses) {
  // The first case expects five names, among them the folder c.prt, while no.prt.txt must stay out
  // because the pattern covers the whole name. The last case gives the search an upper-case
  // pattern and find a lower-case one, so case must be ignored in the pattern as well as in the
  // names. Parents stand before their children in dirs, since the folders are made in that order.
  struct Case {
    const char* what;
    std::vector<const char*> dirs, files;
    const char16_t* pattern;
    const char* find_pattern;
  } cases[] = {
      {"files and a folder on three levels",
       {"a", "a/b", "a/b/c.prt"},
       {"top.prt", "TOP2.PRT", "x.asm", "a/in.prt", "a/b/deep.Prt", "a/b/no.prt.txt"},
       u"*.prt",
       "*.prt"},
      {"no match", {"a"}, {"x.asm", "a/y.drw"}, u"*.prt", "*.prt"},
      {"a deep tree",
       {"d1", "d1/d2", "d1/d2/d3", "d1/d2/d3/d4", "d1/d2/d3/d4/d5", "d1/d2/d3/d4/d5/d6", "e"},
       {"d1/a.asm", "d1/d2/b.ASM", "d1/d2/d3/c.asm", "d1/d2/d3/d4/d.asm", "d1/d2/d3/d4/d5/e.asm",
        "d1/d2/d3/d4/d5/d6/f.asm", "d1/d2/d3/d4/d5/d6/g.prt", "e/h.asm", "i.asm"},
       u"*.ASM",
       "*.asm"},
  };
  for (const Case& k : cases) {
    TempDir dir;
    for (const char* d : k.dirs) ASSERT_TRUE(dir.mkdir(d)) << k.what;
    for (const char* f : k.files) ASSERT_TRUE(dir.touch(f)) << k.what;
    // The listing is taken before the search and compared again after the handles are freed, so a
    // file or folder the search added or removed would show.
    const std::string tree = "cd " + dir.path() + " && find . | sort";
    const std::vector<std::string> before = lines_of(tree);
    pfa* top = parsed_or_null("c:" + dir.path() + "/");
    ASSERT_NE(top, nullptr) << k.what;
    pfa* result = nullptr;
    ASSERT_EQ(pfafs_wildcard_search(top, k.pattern, &result), PFA_E_NO_ERROR) << k.what;
    ASSERT_NE(result, nullptr) << k.what;
    // The result carries the mark of a wildcard directory and the handle searched from does not,
    // so the search must not turn its input into the result.
    EXPECT_EQ(pfa_is_wildcard_dir(result), 1) << k.what;
    EXPECT_EQ(pfa_is_wildcard_dir(top), 0) << k.what;
    // One handle receives each entry in turn, so the name has to be taken from it before the next
    // read.
    PfaHandle entry;
    std::vector<std::string> names;
    int32_t status = PFA_E_NO_ERROR;
    // The limit of 100 names stops a listing that does not end. The status is then still
    // PFA_E_NO_ERROR, so the check after the loop fails instead of the test hanging.
    while ((status = pfa_dir_read_next(result, entry)) == PFA_E_NO_ERROR && names.size() < 100)
      names.push_back(pfasearch_leaf(entry));
    EXPECT_EQ(status, PFA_E_QUIT) << k.what;
    EXPECT_EQ(pfa_dir_read_next(result, entry), PFA_E_QUIT) << k.what << ": the end stays the end";
    std::sort(names.begin(), names.end());
    // -mindepth 1 leaves out the searched directory itself, %f prints the last element alone, and
    // tr lowers the case as pfasearch_leaf does. Lists rather than sets are compared, so an entry
    // delivered twice is a failure.
    EXPECT_EQ(names, lines_of("cd " + dir.path() + " && find . -mindepth 1 -iname '" + k.find_pattern +
                              "' -printf '%f\\n' | tr A-Z a-z"))
        << k.what;
    // Closing ends the listing but not the handle: a read then answers PFA_E_INACTIVE instead of
    // PFA_E_QUIT, and the handle must still be freed.
    EXPECT_EQ(pfa_close(result), PFA_E_NO_ERROR) << k.what;
    EXPECT_EQ(pfa_dir_read_next(result, entry), PFA_E_INACTIVE) << k.what;
    pfa_free_pro_file(&result);
    pfa_free_pro_file(&top);
    EXPECT_EQ(lines_of(tree), before) << k.what;
  }
  pfa* top = parsed_or_null("c:/");
  pfa* result = nullptr;
  EXPECT_EQ(pfafs_wildcard_search(top, nullptr, &result), PFA_E_INVALID_INPUT);
  pfa_free_pro_file(&top);
}

TEST(PfaMakeWildcardDir, NamesTheSearchAndRefusesBadInput) {
  TempDir dir;
  pfa* top = parsed_or_null("c:" + dir.path() + "/");
  PfaReports reports(1);
  pfa* out = nullptr;
  EXPECT_EQ(pfa_make_wildcard_dir(top, nullptr, nullptr, &out), PFA_E_INVALID_INPUT);
  EXPECT_EQ(reports.take(), serious("pfa_make_wildcard_dir", "invalid input"));
  // The file does not have to exist. The handle is parsed from a name without a trailing slash, so
  // it stands for a file, which cannot be searched.
  pfa* file = parsed_or_null("c:" + dir.path() + "/f.txt");
  EXPECT_EQ(pfa_make_wildcard_dir(file, u"*", nullptr, &out), PFA_E_INVALID_INPUT);
  reports.take();
  // A pattern that would climb out of the searched directory is refused.
  int marker = 0;
  // The address of marker gives a third argument that is not null, unlike in the calls above.
  // These refusals answer PFA_E_ERROR, not PFA_E_INVALID_INPUT.
  EXPECT_EQ(pfa_make_wildcard_dir(top, u"../..", &marker, &out), PFA_E_ERROR);
  // So is one whose name does not fit a handle.
  EXPECT_EQ(pfa_make_wildcard_dir(top, std::u16string(300, u'x').c_str(), &marker, &out), PFA_E_ERROR);
  // The wrapper of the wildcard-search method: no location provides it.
  EXPECT_EQ(pfa_wildcard_search(top, "*.prt", &out), PFA_E_NOT_FOUND);
  // out started as null and went through each call above, so none of the refusals may leave a
  // handle in it.
  EXPECT_EQ(out, nullptr);
  pfa_free_pro_file(&file);
  pfa_free_pro_file(&top);
}

// The callbacks receive no context of their own, so they count in globals, which the test resets
// at its start to stay repeatable.
int32_t g_parent_dir_calls = 0;
// Answers 0 where second_parent_dir answers 42, so the returned value tells which manager was
// called.
int32_t first_parent_dir(pfa*, pfa*) { return ++g_parent_dir_calls, 0; }
int32_t second_parent_dir(pfa*, pfa*) { return 42; }
int32_t g_info_calls = 0;
int32_t count_info(pfa*, pfa*, void*, void*, char*, int32_t*) { return ++g_info_calls; }

TEST(PfaUiManager, OneManagerUntilFourNullsAndTheInfoSwitch) {
  g_parent_dir_calls = g_info_calls = 0;
  PfaReports reports(1);
  // Expects that no manager is registered yet. The registration belongs to the process, so a test
  // that leaves one behind would break this line.
  EXPECT_EQ(pfa_ui_parent_dir_cb(nullptr, nullptr), PFA_E_NOT_FOUND);
  ASSERT_EQ(pfa_register_ui_mgr(nullptr, nullptr, count_info, first_parent_dir), PFA_E_NO_ERROR);
  // The refusal must leave the first registration whole: the callback below still answers 0 and
  // raises the count to 1.
  EXPECT_NE(pfa_register_ui_mgr(nullptr, nullptr, nullptr, second_parent_dir), PFA_E_NO_ERROR);
  EXPECT_EQ(reports.take(), serious("pfa_register_ui_mgr", "tried to register multiple ui mgrs"));
  EXPECT_EQ(pfa_ui_parent_dir_cb(nullptr, nullptr), 0) << "the first manager stays";
  EXPECT_EQ(g_parent_dir_calls, 1);

  pfa* a = parsed_or_null("c:/a.prt");
  pfa* b = parsed_or_null("c:/b.prt");
  int32_t status = 0;
  // The same handle given twice reaches count_info at once, while the two different handles of the
  // next call do not, so two calls raise the count by one.
  pfa_ui_info_cb(a, a, nullptr, nullptr, nullptr, &status);
  pfa_ui_info_cb(a, b, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(g_info_calls, 1) << "a pair of handles waits for the switch";
  // The switch returns its previous value: 0 here shows that it was off, and the 1 returned
  // further down shows that this call turned it on. That later call also puts it back.
  EXPECT_EQ(pfa_ui_set_info_always(1), 0);
  pfa_ui_info_cb(a, b, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(g_info_calls, 2);
  EXPECT_EQ(pfa_ui_set_info_always(0), 1);

  // Four nulls remove the manager, after which the one refused above can be registered and answers
  // 42.
  EXPECT_EQ(pfa_register_ui_mgr(nullptr, nullptr, nullptr, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_ui_parent_dir_cb(nullptr, nullptr), PFA_E_NOT_FOUND);
  EXPECT_EQ(pfa_register_ui_mgr(nullptr, nullptr, nullptr, second_parent_dir), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_ui_parent_dir_cb(nullptr, nullptr), 42);
  // Leaves the process without a manager for the tests that follow.
  pfa_register_ui_mgr(nullptr, nullptr, nullptr, nullptr);
  pfa_free_pro_file(&a);
  pfa_free_pro_file(&b);
}

}  // namespace

namespace {

// The calls run while the table is being built, so got already holds their answers when the loop
// compares them. With a null handle the answer depends on the wrapper: 1 for the display modes, -1
// for the number of columns, 0 for having configurations, and status 11 for the other five.
TEST(PfaMethodWrappers, BadHandlesAndMissingMethods) {
  struct Case {
    const char* what;
    int32_t got, want;
  } cases[] = {
      {"allowed display modes", pfa_dir_allowed_disp_modes(nullptr, nullptr, nullptr), 1},
      {"detail columns", pfa_dir_num_detail_columns(nullptr, nullptr), -1},
      {"column info", pfa_dir_get_column_info(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr), 11},
      {"entry info", pfa_dir_get_entry_info(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr), 11},
      {"release entry info", pfa_dir_rls_entry_info(nullptr, nullptr), 11},
      {"has detail configs", pfa_dir_has_detail_configs(nullptr, nullptr, nullptr), 0},
      {"get detail configs", pfa_dir_get_detail_configs(nullptr, nullptr, nullptr, nullptr, nullptr), 11},
      {"set detail config", pfa_dir_set_detail_config(nullptr, nullptr, nullptr), 11},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
  // No location type lists top-level folders here: no list, 2.
  void* list = &list;
  // list starts out holding its own address, so finding null afterwards proves that the call
  // cleared it.
  EXPECT_EQ(pfa_top_level_folders(&list, nullptr), PFA_E_NOT_FOUND);
  EXPECT_EQ(list, nullptr);
  // Nor shortcuts: four empty lists.
  void *first = nullptr, *second = nullptr;
  pfa** handles = nullptr;
  // Unlike the top-level folders, having no shortcuts is a success, so the status alone does not
  // tell whether there are any; the count does.
  EXPECT_EQ(pfa_browser_shortcuts(nullptr, &first, &second, &handles, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(xar_count(&handles), 0);
  xar_free(&first);
  xar_free(&second);
  xar_free(&handles);
}

// The array holds pointers to texts allocated one by one, so the texts must go before the array.
// The parameter is a copy: the caller's variable still holds the old address afterwards and must
// be assigned again before use.
void free_texts(char16_t** texts) {
  for (int32_t i = 0; i < xar_count(&texts); i++) memmgr_freemem(texts[i]);
  xar_free(&texts);
}

TEST(PfaMethodWrappers, CategoriesOfTypesInTheirRunMode) {
  pfa* h = parsed_or_null("c:/x.prt");
  void* list = nullptr;
  // Starts at -1, a value neither successful call gives, so the 0 expected below must have been
  // written by the call.
  int32_t flag = -1;
  {
    // The run mode lasts as long as this object, which is why the block exists: after it, the same
    // request for type 539 gets -1.
    PfaReports reports(58467);
    ASSERT_EQ(pfa_dir_get_categories_for_type(h, 0, 539, 0, &list, &flag), PFA_E_NO_ERROR);
    auto** texts = static_cast<char16_t**>(list);
    ASSERT_EQ(xar_count(&texts), 1);
    EXPECT_EQ(std::u16string(texts[0]), u"STEP file");
    EXPECT_EQ(flag, 0);
    free_texts(texts);
    // Type 134 has two categories and sets the flag to 1, against one category and 0 for type 539.
    // The first list is freed before this call because list is overwritten.
    ASSERT_EQ(pfa_dir_get_categories_for_type(h, 0, 134, 0, &list, &flag), PFA_E_NO_ERROR);
    texts = static_cast<char16_t**>(list);
    ASSERT_EQ(xar_count(&texts), 2);
    EXPECT_EQ(std::u16string(texts[1]), u"IGES Output");
    EXPECT_EQ(flag, 1);
    free_texts(texts);
  }
  EXPECT_EQ(pfa_dir_get_categories_for_type(h, 0, 539, 0, &list, &flag), -1) << "else the method, missing here";
  pfa_free_pro_file(&h);
}

}  // namespace
