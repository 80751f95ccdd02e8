// The portable file operations against Python as the peer: the search and
// replace copy against bytes.replace, the file copy against filecmp, the
// listing and the walk against os.walk, the file times set against
// os.stat;
// and the edge cases of the copy and the replacement.
#include <gtest/gtest.h>

#include <iterator>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_run.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/message_capture.h"
#include "runtime/platform/tests/pfu_path_fixture.h"

namespace {

std::string python(const char* script, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"python3", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  const ChildResult r = RunProgram(argv, ExactEnvironment({}));
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(PfuReplaceString, AgreesWithPythonReplaceOn500RandomTexts) {
  ScratchDir dir;
  std::mt19937 rng(25);
  auto pick = [&](int n) { return (int)(rng() % (uint32_t)n); };
  // Few letters, so that occurrences are many, overlap and cross the chunk
  // borders; some searches as long as the work area allows.
  auto text = [&](int length) {
    const char alphabet[] = "aab\n\r";
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[pick(5)];
    return s;
  };
  std::ostringstream manifest;
  for (int i = 0; i < 500; ++i) {
    const int search_length = i % 25 == 0 ? 200 + pick(311) : 1 + pick(i % 3 == 0 ? 12 : 4);
    std::string search = text(search_length);
    std::string source = text(pick(4000));
    // Plant occurrences across the first chunk border (511 bytes read).
    if (source.size() > 600 && i % 2 == 0) source.replace(511 - (size_t)pick(search_length), search.size(), search);
    const std::string replacement = text(pick(3) == 0 ? 0 : pick(30));
    const std::string name = "c" + std::to_string(i);
    dir.write(name + ".src", source);
    ASSERT_EQ(pfu_replace_string(search.c_str(), replacement.c_str(), dir.at(name + ".src").c_str(),
                                 dir.at(name + ".out").c_str()),
              1)
        << i;
    manifest << name << ' ' << hex(search) << ' ' << (replacement.empty() ? "-" : hex(replacement)) << '\n';
  }
  dir.write("manifest", manifest.str());
  static const char kScript[] =
      "import os, sys\n"
      "d = sys.argv[1]; bad = []; n = 0\n"
      "for line in open(os.path.join(d, 'manifest')):\n"
      "    name, s, r = line.split()\n"
      "    s = bytes.fromhex(s); r = b'' if r == '-' else bytes.fromhex(r)\n"
      "    src = open(os.path.join(d, name + '.src'), 'rb').read()\n"
      "    ours = open(os.path.join(d, name + '.out'), 'rb').read()\n"
      "    n += 1\n"
      "    if ours != src.replace(s, r): bad.append(name)\n"
      "print('checked', n, 'differ', len(bad), ' '.join(bad[:10]))\n";
  EXPECT_EQ(python(kScript, {dir.disk()}), "checked 500 differ 0 \n");
}

TEST(PfuReplaceString, EdgeCases) {
  ScratchDir dir;
  // An occurrence that straddles the first two chunks is replaced once.
  const std::string source = std::string(509, 'x') + "abcd" + std::string(600, 'y') + "abcd";
  dir.write("border", source);
  ASSERT_EQ(pfu_replace_string("abcd", "<>", dir.at("border").c_str(), dir.at("border.out").c_str()), 1);
  EXPECT_EQ(dir.read("border.out"), std::string(509, 'x') + "<>" + std::string(600, 'y') + "<>");
  // A search that is most of a chunk, and one that matches its own tail.
  const std::string long_search(500, 'q');
  dir.write("long", "a" + long_search + long_search + "qq");
  ASSERT_EQ(pfu_replace_string(long_search.c_str(), "!", dir.at("long").c_str(), dir.at("long.out").c_str()), 1);
  EXPECT_EQ(dir.read("long.out"), "a!!qq");
  dir.write("empty", "");
  ASSERT_EQ(pfu_replace_string("a", "b", dir.at("empty").c_str(), dir.at("empty.out").c_str()), 1);
  EXPECT_EQ(dir.read("empty.out"), "");

  // Refused before anything is written or made.
  EXPECT_EQ(pfu_replace_string("", "b", dir.at("border").c_str(), dir.at("no1").c_str()), 16);
  EXPECT_EQ(pfu_replace_string(nullptr, "b", dir.at("border").c_str(), dir.at("no2").c_str()), 16);
  {
    MessageCapture messages;
    EXPECT_EQ(pfu_replace_string(std::string(512, 'a').c_str(), "b", dir.at("border").c_str(), dir.at("no3").c_str()),
              4);
    EXPECT_TRUE(messages.saw("string is too long"));
  }
  EXPECT_EQ(pfu_replace_string("a", "b", dir.at("missing").c_str(), dir.at("no4").c_str()), 5);
  EXPECT_FALSE(dir.exists("missing"));
  for (const char* name : {"no1", "no2", "no3", "no4"}) EXPECT_FALSE(dir.exists(name)) << name;
  // The source as its own target: refused by the unshared open, kept whole.
  EXPECT_NE(pfu_replace_string("x", "z", dir.at("border").c_str(), dir.at("border").c_str()), 1);
  EXPECT_EQ(dir.read("border"), source);
}

TEST(PfuCopyFile, CopiesAgreeWithFilecmpAndTheChecksHold) {
  ScratchDir dir;
  std::mt19937 rng(7);
  std::vector<std::string> names;
  for (size_t size : {0, 1, 511, 512, 513, 1024, 65537, 1 << 20}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = (char)rng();
    const std::string name = "f" + std::to_string(size);
    dir.write(name, bytes);
    dir.write(name + ".copy", "old and longer content to be replaced");
    ASSERT_EQ(pfu_copy_file(dir.at(name).c_str(), dir.at(name + ".copy").c_str(), 1), 1) << size;
    ASSERT_EQ(pfu_copy_file(dir.at(name).c_str(), dir.at("new_" + name).c_str(), 0), 1) << size;
    names.push_back(name);
  }
  std::vector<std::string> args = {dir.disk()};
  args.insert(args.end(), names.begin(), names.end());
  static const char kScript[] =
      "import filecmp, os, sys\n"
      "d = sys.argv[1]\n"
      "for n in sys.argv[2:]:\n"
      "    a = os.path.join(d, n)\n"
      "    print(n, filecmp.cmp(a, a + '.copy', shallow=False), filecmp.cmp(a, os.path.join(d, 'new_' + n), "
      "shallow=False))\n";
  std::string expected;
  for (const std::string& n : names) expected += n + " True True\n";
  EXPECT_EQ(python(kScript, args), expected);

  fs::create_directory(dir.disk("d"));
  EXPECT_EQ(pfu_copy_file(dir.at("d").c_str(), dir.at("x").c_str(), 1), 16);
  EXPECT_EQ(pfu_copy_file(dir.at("f1").c_str(), dir.at("d").c_str(), 1), 16);
  EXPECT_EQ(pfu_copy_file(dir.at("missing").c_str(), dir.at("x").c_str(), 1), 5);
  EXPECT_EQ(pfu_copy_file(dir.at("f1").c_str(), dir.at("no/x").c_str(), 1), 5);
  EXPECT_FALSE(dir.exists("x"));
  // A file copied onto itself is refused by the unshared open, not emptied.
  const std::string before = dir.read("f1024");
  EXPECT_NE(pfu_copy_file(dir.at("f1024").c_str(), dir.at("F1024").c_str(), 0), 1);
  EXPECT_EQ(dir.read("f1024"), before);
  MessageCapture messages;
  EXPECT_EQ(pfu_copy_file(dir.at("f1").c_str(), (dir.at("d") + std::string(300, '/')).c_str(), 0), 11);
  EXPECT_EQ(pfu_copy_file_data((dir.at("f1") + std::string(300, '/')).c_str(), dir.at("d/y").c_str()), 11);
  EXPECT_FALSE(dir.exists("d/y"));
}

// "d rel" or "f rel size mtime" per entry below the top ('/' separators).
std::set<std::string> our_walk(const std::string& top) {
  std::set<std::string> seen;
  auto record = [](void* user, const char* path, PF_Stat* status, int32_t) -> int32_t {
    auto* walk = static_cast<std::pair<size_t, std::set<std::string>*>*>(user);
    std::string rel = std::string(path).substr(walk->first);
    if (rel.empty()) return 0;  // the top itself
    for (char& c : rel)
      if (c == '|') c = '/';
    walk->second->insert(status->is_dir ? "d " + rel.substr(1)
                                        : "f " + rel.substr(1) + " " + std::to_string(status->size) + " " +
                                              std::to_string(status->mtime));
    return 0;
  };
  std::pair<size_t, std::set<std::string>*> walk(top.size(), &seen);
  EXPECT_EQ(pfu_walk_tree(top.c_str(), record, &walk), 1);
  return seen;
}

// Also shows pfu_set_file_time as os.stat sees it: every file gets a time
// of its own, which both walks report.
TEST(PfuWalkTree, ListingsAndTheWalkAgreeWithOsWalkOnAThousandFiles) {
  ScratchDir dir;
  std::mt19937 rng(1000);
  std::vector<std::string> dirs = {""};
  for (int i = 0; i < 60; ++i) {
    const std::string parent = dirs[rng() % dirs.size()];
    if (std::count(parent.begin(), parent.end(), '/') >= 4) continue;
    dirs.push_back((parent.empty() ? "" : parent + "/") + (i % 7 == 0 ? ".dir" : "Dir") + std::to_string(i));
    fs::create_directories(dir.disk("t/" + dirs.back()));
  }
  for (int i = 0; i < 1000; ++i) {
    const std::string parent = dirs[rng() % dirs.size()];
    const std::string name = (i % 11 == 0 ? ".f" : i % 2 ? "file " : "F_") + std::to_string(i) + ".txt";
    const std::string rel = "t/" + (parent.empty() ? name : parent + "/" + name);
    dir.write(rel, std::string(rng() % 700, 'x'));
    // Times all over the 32-bit range, which os.stat must see.
    ASSERT_EQ(pfu_set_file_time(dir.at(rel).c_str(), (int32_t)(rng() % 0x7FFFFFFF)), 1) << rel;
  }
  // A link to a directory outside: listed, not entered, as os.walk does
  // without followlinks.
  dir.write("outside/secret.txt", "s");
  fs::create_directory_symlink(dir.disk("outside"), dir.disk("t/" + dirs[1] + "/link"));

  static const char kScript[] =
      "import os, sys\n"
      "top = sys.argv[1]\n"
      "for root, dirs, files in os.walk(top):\n"
      "    rel = os.path.relpath(root, top)\n"
      "    base = '' if rel == '.' else rel + '/'\n"
      "    print('L', rel, '/'.join(sorted(dirs + files)))\n"
      "    for d in dirs: print('d', base + d)\n"
      "    for f in files:\n"
      "        s = os.stat(os.path.join(root, f))\n"
      "        print('f', base + f, s.st_size, int(s.st_mtime))\n"
      "        if int(s.st_atime) != int(s.st_mtime): print('atime differs', base + f)\n";
  std::set<std::string> peer_walk;
  std::map<std::string, std::string> peer_listing;
  std::istringstream lines(python(kScript, {dir.disk("t")}));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("L ", 0) == 0) {
      // "L rel names" where rel has no blank but names may: split at the
      // first blank after the rel.
      const size_t cut = line.find(' ', 2);
      peer_listing[line.substr(2, cut - 2)] = line.substr(cut + 1);
    } else {
      peer_walk.insert(line);
    }
  }
  ASSERT_EQ(peer_listing.size(), dirs.size());
  EXPECT_EQ(peer_walk.size(), 1000u + dirs.size() - 1 + 1);
  const std::set<std::string> ours = our_walk(dir.at("t"));
  std::vector<std::string> only_ours, only_peer;
  std::set_difference(ours.begin(), ours.end(), peer_walk.begin(), peer_walk.end(), std::back_inserter(only_ours));
  std::set_difference(peer_walk.begin(), peer_walk.end(), ours.begin(), ours.end(), std::back_inserter(only_peer));
  EXPECT_EQ(only_ours, std::vector<std::string>());
  EXPECT_EQ(only_peer, std::vector<std::string>());

  for (const auto& [rel, names] : peer_listing) {
    char** list = nullptr;
    const std::string path = rel == "." ? dir.at("t") : dir.at("t/" + rel);
    ASSERT_EQ(pfu_list_dir(path.c_str(), nullptr, &list), 1) << rel;
    std::vector<std::string> ours(list, list + xar_count(&list));
    xar_free_with_items(&list);
    std::sort(ours.begin(), ours.end());
    std::string joined;
    for (const std::string& n : ours) joined += (joined.empty() ? "" : "/") + n;
    EXPECT_EQ(joined, names) << rel;
  }
}

}  // namespace
