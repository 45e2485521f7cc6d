// The zip extraction kit: archives made by Info-ZIP zip and by Python's zipfile, extracted and
// compared byte for byte with what Info-ZIP unzip makes of them; member selection, renaming and
// overwriting as the setup program uses them; hostile and damaged archives, which must give a
// failure and leave nothing outside the destination and no damaged member behind.
#include <gtest/gtest.h>
#include <standin.h>
#include <unzipkit.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int run(const std::string& command) { return std::system(command.c_str()); }

std::string python(const std::string& arguments) {
    return std::string("/usr/bin/python3 ") + UNZIPKIT_ARCHIVES_PY + " " + arguments;
}

// Everything below `top`: each file's relative path with its bytes, each directory's with a '/'
// and no bytes, each link's with "-> target".
std::map<std::string, std::string> tree(const fs::path& top) {
    std::map<std::string, std::string> out;
    if (!fs::exists(top)) return out;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        const std::string rel = fs::relative(e.path(), top).string();
        if (e.is_symlink()) out[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[rel + "/"] = "";
        else out[rel] = read_file(e.path());
    }
    return out;
}

// The fields the setup fills, as it fills them.
int extract(const std::string& zip, const std::string& pattern, const std::string& destination, DWORD overwrite = 1,
            DWORD recurse = 1, UNZIPRENAMEPROC rename = nullptr, void* user = nullptr) {
    std::string z = zip, s = pattern, d = destination;
    UNZIPCMDSTRUCT c{};
    c.structure_size = sizeof c;
    c.Function = UNZIP_EXTRACT;
    c.lpszZIPFile = z.data();
    c.lpszFilespec = s.data();
    c.index = -1;
    c.lpszDestination = d.data();
    c.overWriteFlag = overwrite;
    c.quietFlag = 1;
    c.recurseFlag = recurse;
    c.lpRenameProc = rename;
    c.lpRenameUserData = user;
    return UnzipExtract(&c);
}

class UnzipKit : public ::testing::Test {
protected:
    // One source tree and its archives for the whole suite: making a few MiB of deflate data per test
    // would only repeat work.
    static void SetUpTestSuite() {
        char name[] = "/tmp/kt_unzipkit_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        shared = name;
        const fs::path src = shared / "src";
        std::string text;
        for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i * 7919 % 1000) + " of the read-me text.\n";
        write_file(src / "readme.txt", text);
        write_file(src / "empty.txt", "");
        write_file(src / "tiny.txt", "hi\n");
        std::string leaf;
        for (int i = 0; i < 70000; ++i) leaf += static_cast<char>((i % 251) ^ (i / 33000));  // repeats ~33 KiB apart
        write_file(src / "Sub/Nested/Deep/leaf.bin", leaf);
        fs::create_directories(src / "Sub/Empty");
        // Short enough for fixed codes, with bytes above 143 (the 9-bit literals) and a back reference.
        std::string fixed;
        for (int i = 0; i < 96; ++i) fixed += static_cast<char>((i % 48) * 67 + 200);
        write_file(src / "Sub/fixed.bin", fixed + "end");
        // 3 MiB: incompressible stretches (stored blocks inside deflate) between compressible ones.
        std::string big;
        uint32_t seed = 12345;
        for (int chunk = 0; chunk < 12; ++chunk) {
            for (int i = 0; i < 256 * 1024; ++i) {
                seed = seed * 1103515245u + 12345u;
                big += chunk % 2 ? static_cast<char>(seed >> 24) : text[static_cast<size_t>(i) % text.size()];
            }
        }
        write_file(src / "big.bin", big);

        const std::string in_src = "cd " + src.string() + " && ";
        const std::string out = (shared / "a").string();
        fs::create_directories(out);
        const std::vector<std::pair<std::string, std::string>> makers = {
            {"zip_stored", in_src + "zip -q -r -0 " + out + "/zip_stored.zip ."},
            {"zip_level1", in_src + "zip -q -r -1 " + out + "/zip_level1.zip ."},
            {"zip_level9", in_src + "zip -q -r -9 " + out + "/zip_level9.zip ."},
            {"zip_to_pipe", in_src + "zip -q -r -9 - . | cat > " + out + "/zip_to_pipe.zip"},
            {"zip_stdin", "cat " + src.string() + "/big.bin | zip -q -6 " + out + "/zip_stdin.zip -"},
            {"zip_stdin_to_pipe",
             "cat " + src.string() + "/readme.txt | zip -q - - | cat > " + out + "/zip_stdin_to_pipe.zip"},
            {"py_stored", python("tree " + out + "/py_stored.zip " + src.string() + " stored 0")},
            {"py_level0", python("tree " + out + "/py_level0.zip " + src.string() + " deflated 0")},
            {"py_level1", python("tree " + out + "/py_level1.zip " + src.string() + " deflated 1")},
            {"py_level9", python("tree " + out + "/py_level9.zip " + src.string() + " deflated 9")},
            {"py_stream", python("stream " + src.string() + " deflated 6") + " | cat > " + out + "/py_stream.zip"},
            {"zip64_fields", python("zip64 " + out + "/zip_level1.zip " + out + "/zip64_fields.zip")},
            // bsdtar pads its output with zeros to a whole block, and names the members of "." "./...".
            {"bsdtar_files", in_src + "bsdtar --format zip -cf - readme.txt tiny.txt Sub > " + out + "/bsdtar_files.zip"},
            {"bsdtar_dot", in_src + "bsdtar --format zip -cf - . > " + out + "/bsdtar_dot.zip"},
        };
        for (const auto& [archive, command] : makers) {
            ASSERT_EQ(run(command), 0) << command;
            archives.push_back(archive);
        }
        // Without the big file, for the archives that are damaged case by case.
        const fs::path small = shared / "small";
        for (const char* rel : {"readme.txt", "tiny.txt", "Sub/Nested/Deep/leaf.bin"})
            write_file(small / rel, source(rel));
        const std::string in_small = "cd " + small.string() + " && ";
        for (const std::string& command : {in_small + "zip -q -r -9 " + out + "/small_level9.zip .",
                                           in_small + "zip -q -r -9 - . | cat > " + out + "/small_to_pipe.zip",
                                           python("tree " + out + "/small_stored.zip " + small.string() + " stored 0")})
            ASSERT_EQ(run(command), 0) << command;
    }
    static void TearDownTestSuite() { fs::remove_all(shared); }

    void SetUp() override {
        standin::reset();
        char name[] = "/tmp/kt_unzipkit_case_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        dest = root / "work" / "dest";
        fs::create_directories(dest);
        EXPECT_EQ(UnzipProcessStartup(nullptr), 0);
        EXPECT_EQ(UnzipThreadStartup(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(UnzipThreadShutdown(), 0);
        EXPECT_EQ(UnzipProcessShutdown(), 0);
        fs::remove_all(root);
    }

    static std::string archive(const std::string& name) { return (shared / "a" / (name + ".zip")).string(); }
    static std::string source(const std::string& rel) { return read_file(shared / "src" / rel); }

    static inline fs::path shared;
    static inline std::vector<std::string> archives;
    fs::path root, dest;
};

TEST_F(UnzipKit, ExtractsEveryArchiveAsInfoZipUnzipDoes) {
    for (const std::string& name : archives) {
        SCOPED_TRACE(name);
        const fs::path ours = root / ("ours_" + name), theirs = root / ("theirs_" + name);
        ASSERT_EQ(run("unzip -q " + archive(name) + " -d " + theirs.string()), 0);
        EXPECT_EQ(extract(archive(name), "*.*", ours.string()), UNZIP_OK);
        const auto expected = tree(theirs), got = tree(ours);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(got.size(), expected.size());
        for (const auto& [path, bytes] : expected) {
            const auto it = got.find(path);
            ASSERT_NE(it, got.end()) << path;
            EXPECT_TRUE(it->second == bytes) << path << ": " << it->second.size() << " bytes, " << bytes.size()
                                             << " expected";
        }
    }
    // The tree archives hold the source itself.
    EXPECT_EQ(read_file(root / "ours_zip_level9/big.bin"), source("big.bin"));
    EXPECT_EQ(read_file(root / "ours_zip_stdin/-"), source("big.bin"));
}

struct RenameLog {
    std::vector<std::string> offered;
    std::string target;
    int answer = 0;
};

int WINAPI copy_target(LPSTR buffer, LPVOID user) {
    auto* log = static_cast<RenameLog*>(user);
    log->offered.emplace_back(buffer);
    if (log->answer == 0) {
        std::string t = log->target.substr(0, UNZIP_NAME_BUFFER - 1);
        std::copy(t.begin(), t.end(), buffer);
        buffer[t.size()] = '\0';
    }
    return log->answer;
}

// Where the end record lies, found as a test would: the last signature in the file.
size_t end_record(const std::string& zip) { return zip.rfind("PK\x05\x06"); }

TEST_F(UnzipKit, ArchivesOfBsdtarAreReadAsInfoZipReadsThem) {
    for (const std::string name : {"bsdtar_files", "bsdtar_dot"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run("unzip -tqq " + archive(name) + " >/dev/null"), 0);
        // What makes them other: bytes after the end record, and in the archive of "." names with "./".
        const std::string bytes = read_file(archive(name));
        ASSERT_NE(end_record(bytes), std::string::npos);
        EXPECT_GT(bytes.size(), end_record(bytes) + 22);
        EXPECT_EQ(bytes.find("./Sub/fixed.bin") != std::string::npos, name == "bsdtar_dot");
        // A member asked for by its path, which has no "." component.
        fs::remove_all(dest);
        EXPECT_EQ(extract(archive(name), "Sub\\fixed.bin", dest.string()), UNZIP_OK);
        EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"Sub/", ""}, {"Sub/fixed.bin", source("Sub/fixed.bin")}}));
        RenameLog log;
        log.target = (dest / "renamed.txt").string();
        EXPECT_EQ(extract(archive(name), "TINY.TXT", dest.string(), 1, 1, copy_target, &log), UNZIP_OK);
        EXPECT_EQ(log.offered, (std::vector<std::string>{dest.string() + "\\tiny.txt"}));
        EXPECT_EQ(read_file(dest / "renamed.txt"), "hi\n");
    }
}

// The end record is the last one near the end of the file whose fields hold; what follows it (and
// its comment) is not the archive's.
TEST_F(UnzipKit, BytesAfterTheEndRecordAreNotTheArchives) {
    const std::string good = read_file(archive("small_level9"));
    const size_t end = end_record(good);
    ASSERT_EQ(end + 22, good.size());
    // An end record of nothing but its fields: no entries, its directory at `offset`, `comment` long.
    auto record = [](uint32_t entries, uint32_t size, uint32_t offset, uint16_t comment) {
        std::string r = "PK\x05\x06";
        for (uint32_t v : {0u, 0u, entries, entries}) r += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        for (uint32_t v : {size, offset})
            for (int shift = 0; shift < 32; shift += 8) r += static_cast<char>((v >> shift) & 0xFF);
        r += {static_cast<char>(comment & 0xFF), static_cast<char>(comment >> 8)};
        return r;
    };
    const uint32_t offset = static_cast<uint32_t>(good.size()) + 64;
    auto with_comment = [&](const std::string& comment) {
        std::string zip = good;
        zip[end + 20] = static_cast<char>(comment.size() & 0xFF);
        zip[end + 21] = static_cast<char>(comment.size() >> 8);
        return zip + comment;
    };
    const std::pair<const char*, std::string> kept[] = {
        {"zeros to a whole block", good + std::string(10240 - good.size() % 10240, '\0')},
        {"other bytes", good + "appended by another program\n"},
        {"a record whose directory lies past the end", good + std::string(64, '\0') + record(1, 46, offset, 0) + "tail"},
        {"a record whose directory begins with no central header", good + record(1, 46, static_cast<uint32_t>(end) - 46, 0) + "tail"},
        {"a record whose comment runs past the end", good + record(0, 0, 0, 100)},
        {"a comment holding a record", with_comment("notes " + record(1, 46, 0, 0) + " end of notes")},
        // The second archive's record names its directory from its own start, where the first
        // archive's bytes lie, so it does not hold; the first's lies within reach.
        {"a short archive after it", good + read_file(archive("zip_stdin_to_pipe"))},
    };
    const std::string zip = (root / "trailing.zip").string();
    const auto expected = [&] {
        EXPECT_EQ(extract(archive("small_level9"), "*.*", (root / "plain").string()), UNZIP_OK);
        return tree(root / "plain");
    }();
    for (const auto& [what, bytes] : kept) {
        SCOPED_TRACE(what);
        write_file(zip, bytes);
        fs::remove_all(dest);
        EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_OK);
        EXPECT_EQ(tree(dest), expected);
    }
    // The archive's own record must hold: its comment may not run past the end of the file.
    std::string long_comment = with_comment("short");
    long_comment[end + 20] = 6;
    const std::pair<const char*, std::string> refused[] = {
        {"comment longer than the file", long_comment},
        {"only a record past the end", good.substr(0, end) + std::string(22, '\0') + record(1, 46, offset, 0)},
        // The first archive's record lies further from the end than any record is looked for.
        {"a long archive after it", good + read_file(archive("zip_level9"))},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        write_file(zip, bytes);
        fs::remove_all(dest);
        EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_NOT_ZIP);
        EXPECT_TRUE(tree(dest).empty());
    }
}

// A "." component is the directory it stands in: "./" is the destination, "./a/./x" is "a/x".
TEST_F(UnzipKit, DotComponentsNameTheDirectoryTheyStandIn) {
    const std::string zip = (root / "dots.zip").string();
    ASSERT_EQ(run(python("names " + zip + " ./ ./top.txt ./a/ ././a/./x.txt a/./b/ ./a/b/./y.txt")), 0);
    EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_OK);
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"top.txt", "./top.txt"},
                                                              {"a/", ""},
                                                              {"a/x.txt", "././a/./x.txt"},
                                                              {"a/b/", ""},
                                                              {"a/b/y.txt", "./a/b/./y.txt"}}));
    fs::remove_all(dest);
    EXPECT_EQ(extract(zip, "*.*", dest.string(), 1, 0), UNZIP_OK);
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{
                              {"top.txt", "./top.txt"}, {"x.txt", "././a/./x.txt"}, {"y.txt", "./a/b/./y.txt"}}));
    fs::remove_all(dest);
    EXPECT_EQ(extract(zip, "A\\B\\Y.TXT", dest.string()), UNZIP_OK);
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"a/", ""}, {"a/b/", ""}, {"a/b/y.txt", "./a/b/./y.txt"}}));
}

TEST_F(UnzipKit, OneMemberByNameWithOrWithoutItsDirectories) {
    // Names compare as the setup's do: ASCII case aside, either separator.
    EXPECT_EQ(extract(archive("zip_level9"), "sub\\NESTED\\deep\\Leaf.BIN", dest.string()), UNZIP_OK);
    const std::string leaf = source("Sub/Nested/Deep/leaf.bin");
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"Sub/", ""},
                                                              {"Sub/Nested/", ""},
                                                              {"Sub/Nested/Deep/", ""},
                                                              {"Sub/Nested/Deep/leaf.bin", leaf}}));
    fs::remove_all(dest);
    EXPECT_EQ(extract(archive("py_level1"), "Sub/Nested/Deep/leaf.bin", dest.string(), 1, 0), UNZIP_OK);
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"leaf.bin", leaf}}));

    // Without directories the whole archive lands flat in the destination, which is made as needed.
    const fs::path flat = dest / "new" / "flat";
    EXPECT_EQ(extract(archive("zip_level1"), "*.*", flat.string(), 1, 0), UNZIP_OK);
    std::vector<std::string> names;
    for (const auto& [path, bytes] : tree(flat)) names.push_back(path);
    EXPECT_EQ(names,
              (std::vector<std::string>{"big.bin", "empty.txt", "fixed.bin", "leaf.bin", "readme.txt", "tiny.txt"}));

    fs::remove_all(dest);
    EXPECT_EQ(extract(archive("zip_level9"), "missing.txt", dest.string()), UNZIP_NO_MATCH);
    EXPECT_EQ(extract(archive("zip_level9"), "readme", dest.string()), UNZIP_NO_MATCH);
    EXPECT_TRUE(tree(dest).empty());
}

TEST_F(UnzipKit, RenameProcedureChoosesWhereTheMemberGoes) {
    // As the setup renames: the whole target, directory and backslash and new name, into the buffer.
    const fs::path system = root / "System";
    fs::create_directories(system);
    RenameLog log;
    log.target = system.string() + "\\KTW32.DLL";
    EXPECT_EQ(extract(archive("zip_level9"), "Sub\\Nested\\Deep\\leaf.bin", dest.string(), 1, 1, copy_target, &log),
              UNZIP_OK);
    EXPECT_EQ(log.offered, (std::vector<std::string>{dest.string() + "\\Sub\\Nested\\Deep\\leaf.bin"}));
    EXPECT_EQ(read_file(system / "KTW32.DLL"), source("Sub/Nested/Deep/leaf.bin"));
    EXPECT_EQ(tree(system).size(), 1u);
    EXPECT_TRUE(tree(dest).empty());

    // Without directories the offer is the destination and the bare name.
    log = RenameLog{};
    log.target = (dest / "renamed.txt").string();
    EXPECT_EQ(extract(archive("py_level9"), "tiny.txt", dest.string() + "\\", 1, 0, copy_target, &log), UNZIP_OK);
    EXPECT_EQ(log.offered, (std::vector<std::string>{dest.string() + "\\tiny.txt"}));
    EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"renamed.txt", "hi\n"}}));

    // The setup's own paths: drive letters and backslashes, reaching the host as CreateFileA's do.
    standin::map_drive('C', root.string());
    standin::map_drive('D', shared.string());
    fs::remove_all(dest);
    log = RenameLog{};
    log.target = "C:\\System\\KTW32DD.DLL";
    EXPECT_EQ(extract("D:\\a\\zip_level9.zip", "TINY.TXT", "C:\\work\\dest", 1, 1, copy_target, &log), UNZIP_OK);
    EXPECT_EQ(log.offered, (std::vector<std::string>{"C:\\work\\dest\\tiny.txt"}));
    EXPECT_EQ(read_file(system / "KTW32DD.DLL"), "hi\n");
    EXPECT_EQ(extract("D:\\a\\zip_level9.zip", "Sub\\fixed.bin", "C:\\work\\dest"), UNZIP_OK);
    EXPECT_EQ(read_file(dest / "Sub" / "fixed.bin"), source("Sub/fixed.bin"));
    EXPECT_EQ(extract("Q:\\zip_level9.zip", "*.*", "C:\\work\\dest"), UNZIP_NO_ARCHIVE);  // no drive Q:
    EXPECT_EQ(extract("D:\\a\\zip_level9.zip", "*.*", "Q:\\dest"), UNZIP_WRITE_FAILED);
    log = RenameLog{};
    log.target = "Q:\\KTW32.DLL";
    EXPECT_EQ(extract("D:\\a\\zip_level9.zip", "tiny.txt", "C:\\work\\dest", 1, 1, copy_target, &log),
              UNZIP_WRITE_FAILED);

    // A refusal stops the extraction before anything is written.
    fs::remove_all(dest);
    log = RenameLog{};
    log.answer = 1;
    EXPECT_EQ(extract(archive("zip_level1"), "*.*", dest.string(), 1, 1, copy_target, &log), UNZIP_CANCELLED);
    EXPECT_EQ(log.offered.size(), 1u);
    for (const auto& [path, bytes] : tree(dest)) EXPECT_EQ(path.back(), '/') << path;
}

TEST_F(UnzipKit, OverwritesSilentlyOnlyWhenAsked) {
    write_file(dest / "readme.txt", "older readme\n");
    write_file(dest / "tiny.txt", "read-only tiny\n");
    fs::permissions(dest / "tiny.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(extract(archive("zip_level9"), "*.*", dest.string(), 1), UNZIP_OK);
    EXPECT_EQ(read_file(dest / "readme.txt"), source("readme.txt"));
    EXPECT_EQ(read_file(dest / "tiny.txt"), source("tiny.txt"));

    write_file(dest / "readme.txt", "older readme\n");
    fs::remove(dest / "big.bin");
    EXPECT_EQ(extract(archive("zip_level9"), "*.*", dest.string(), 0), UNZIP_NOT_REPLACED);
    EXPECT_EQ(read_file(dest / "readme.txt"), "older readme\n");
    EXPECT_EQ(read_file(dest / "big.bin"), source("big.bin"));  // the members not there yet are written
}

TEST_F(UnzipKit, HostileNamesWriteNothingOutsideTheDestination) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    const std::vector<std::string> names = {
        "../x.txt", "../../x.txt", "a/../../x.txt", (root / "abs" / "x.txt").string(), "C:\\x.txt", "C:x.txt",
        "..\\x.txt", "a\\..\\..\\x.txt", "a//x.txt", "x\x01.txt", "../outside/x.txt", "./../x.txt",
        "a/./../../x.txt", ".//x.txt", "./C:x.txt", "./" + (root / "abs" / "x.txt").string(), ".", "./.",
    };
    for (const std::string& name : names) {
        for (DWORD recurse : {1u, 0u}) {
            SCOPED_TRACE(name + (recurse ? " with directories" : " flat"));
            const std::string zip = (root / "hostile.zip").string();
            ASSERT_EQ(run(python("hostile " + zip + " '" + name + "'")), 0);
            fs::remove_all(dest);
            const auto before = tree(root);
            EXPECT_EQ(extract(zip, "*.*", dest.string(), 1, recurse), UNZIP_BAD_NAME);
            EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"ok.txt", "fine\n"}}));
            for (const auto& [path, bytes] : tree(root))
                EXPECT_TRUE(before.count(path) || path.rfind("work/dest/", 0) == 0) << path;
        }
    }
}

TEST_F(UnzipKit, SymbolicLinksNeitherMadeNorFollowed) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    const std::string zip = (root / "link.zip").string();
    ASSERT_EQ(run(python("symlink " + zip)), 0);
    EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_BAD_NAME);
    EXPECT_FALSE(fs::is_symlink(dest / "link"));
    EXPECT_TRUE(tree(outside).empty());
    EXPECT_EQ(read_file(dest / "ok.txt"), "fine\n");

    // A link already in the destination does not lead a member out of it either.
    fs::remove_all(dest);
    fs::create_directories(dest);
    fs::create_directory_symlink(outside, dest / "Sub");
    EXPECT_EQ(extract(archive("zip_level9"), "*.*", dest.string()), UNZIP_WRITE_FAILED);
    EXPECT_TRUE(tree(outside).empty());
    EXPECT_EQ(read_file(dest / "readme.txt"), source("readme.txt"));
}

TEST_F(UnzipKit, DamagedMembersLeaveNothingBehind) {
    struct Case {
        const char* base;
        const char* how;
    };
    const Case cases[] = {
        {"small_stored", "flip-data"},       {"small_level9", "wrong-crc"},   {"small_to_pipe", "wrong-crc"},
        {"small_level9", "size-short"},      {"small_level9", "size-long"},   {"small_level9", "size-huge"},
        {"small_level9", "csize-past-end"},  {"small_level9", "csize-short"}, {"small_level9", "garbage-data"},
        {"small_level9", "local-offset"},    {"small_stored", "size-long"},   {"small_stored", "size-short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.how);
        const std::string zip = (root / "damaged.zip").string();
        ASSERT_EQ(run(python(std::string("damage ") + archive(c.base) + " " + zip + " readme.txt " + c.how)), 0);
        fs::remove_all(dest);
        write_file(dest / "readme.txt", "previous\n");
        EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_BAD_DATA);
        EXPECT_EQ(read_file(dest / "readme.txt"), "previous\n");
        EXPECT_EQ(read_file(dest / "tiny.txt"), "hi\n");  // the sound members still come out
        for (const auto& [path, bytes] : tree(dest)) EXPECT_EQ(path.find(".unzipkit"), std::string::npos) << path;
    }
}

TEST_F(UnzipKit, BrokenDeflateStreamsAreRefused) {
    for (const char* stream : {"block-type-3", "stored-complement", "distance-before-start", "no-end-of-block",
                               "too-many-lengths", "repeat-without-previous"}) {
        SCOPED_TRACE(stream);
        const std::string zip = (root / "raw.zip").string();
        ASSERT_EQ(run(python(std::string("raw ") + zip + " " + stream)), 0);
        fs::remove_all(dest);
        EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_BAD_DATA);
        EXPECT_EQ(tree(dest), (std::map<std::string, std::string>{{"ok.txt", "fine\n"}}));
    }
}

TEST_F(UnzipKit, SizeClaimsTakeNoMemory) {
    // 32 MiB of zeros in a few KiB of deflate data, first declared as 1000 bytes, then as 4 GiB.
    const std::string zip = (root / "bomb.zip").string();
    for (const char* declared : {"1000", "4294967280"}) {
        SCOPED_TRACE(declared);
        ASSERT_EQ(run(python(std::string("bomb ") + zip + " " + declared)), 0);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_EQ(extract(zip, "*.*", dest.string()), UNZIP_BAD_DATA);
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);  // KiB
        EXPECT_TRUE(tree(dest).empty());
    }
}

// Entries that share or nest their data make a few KiB write without end: Info-ZIP unzip refuses
// such an archive, and so does the kit, before a byte is written, whichever member is asked for.
TEST_F(UnzipKit, ArchivesWithOverlappingMembersAreRefused) {
    for (const char* how : {"shared", "nested"}) {
        SCOPED_TRACE(how);
        const std::string zip = (root / (std::string(how) + ".zip")).string();
        ASSERT_EQ(run(python(std::string("overlap ") + zip + " " + how)), 0);
        const fs::path theirs = root / "theirs";
        EXPECT_NE(run("unzip -qq " + zip + " -d " + theirs.string() + " >/dev/null 2>&1"), 0);
        fs::remove_all(theirs);
        fs::remove_all(dest);
        write_file(dest / "m00.bin", "previous\n");
        for (const char* member : {"*.*", "m01.bin", "inner.txt", "outer.bin"}) {
            SCOPED_TRACE(member);
            EXPECT_EQ(extract(zip, member, dest.string()), UNZIP_OVERLAPPING);
            std::vector<std::string> names;  // not the bytes: a failure would print megabytes
            for (const auto& e : fs::directory_iterator(dest)) names.push_back(e.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{"m00.bin"});
            EXPECT_TRUE(read_file(dest / "m00.bin") == "previous\n");
        }
    }
}

TEST_F(UnzipKit, BrokenArchivesAndCommands) {
    const std::string good = read_file(archive("zip_level9"));
    const std::string cut = (root / "cut.zip").string();
    for (size_t keep : {good.size() - 1, good.size() / 2, size_t{10}, size_t{0}}) {
        SCOPED_TRACE(keep);
        write_file(cut, good.substr(0, keep));
        EXPECT_EQ(extract(cut, "*.*", dest.string()), UNZIP_NOT_ZIP);
    }
    write_file(root / "text.zip", std::string(100, 'x'));
    EXPECT_EQ(extract((root / "text.zip").string(), "*.*", dest.string()), UNZIP_NOT_ZIP);
    EXPECT_EQ(extract((root / "none.zip").string(), "*.*", dest.string()), UNZIP_NO_ARCHIVE);
    EXPECT_EQ(extract(root.string(), "*.*", dest.string()), UNZIP_NO_ARCHIVE);
    EXPECT_TRUE(tree(dest).empty());

    EXPECT_EQ(UnzipExtract(nullptr), UNZIP_BAD_COMMAND);
    std::string zip = archive("zip_level9"), all = "*.*", to = dest.string();
    UNZIPCMDSTRUCT c{};
    c.Function = UNZIP_EXTRACT;
    c.lpszZIPFile = zip.data();
    c.lpszFilespec = all.data();
    EXPECT_EQ(UnzipExtract(&c), UNZIP_BAD_COMMAND);  // no destination
    c.lpszDestination = to.data();
    c.Function = 7;
    EXPECT_EQ(UnzipExtract(&c), UNZIP_BAD_COMMAND);
    c.Function = UNZIP_EXTRACT;
    EXPECT_EQ(UnzipExtract(&c), UNZIP_OK);  // every other field 0: no overwriting, no directories
    EXPECT_EQ(read_file(dest / "leaf.bin"), source("Sub/Nested/Deep/leaf.bin"));
}

}  // namespace
