"""Tintfold and Tintpair run as a user runs them, on files made and read back by PIL and ImageMagick."""
import errno
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

TINTFOLD, TINTPAIR = sys.argv[1], sys.argv[2]
del sys.argv[1:3]


def run(*args, preexec_fn=None):
    done = subprocess.run(list(args), capture_output=True, text=True, timeout=120, preexec_fn=preexec_fn)
    return done.returncode, done.stdout


# The system's reasons the programs give: a full disk, and a file past the size limit (the temporary
# file, under small_files_only).
DISK_FULL = "There is not enough space on the disk.\n"
TOO_LARGE = "The file size exceeds the limit allowed and cannot be saved.\n"


def small_files_only():
    """In the child: files cannot grow beyond 100 bytes, and a write past that fails (no signal)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))


NOBODY = 65534

# Run as another user: until a stop file appears, opens for reading every file that appears in the
# directories named, printing each name seen and each one it could open.
WATCHER = """
import os, sys
stop, folders = sys.argv[1], sys.argv[2:]
seen = set()
while not os.path.exists(stop):
    for folder in folders:
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for name in names:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb"):
                    print("opened " + path, flush=True)
            except OSError:
                pass
            if path not in seen:
                seen.add(path)
                print("seen " + path, flush=True)
"""


def as_nobody():
    """In the child: run as a user without privileges, for whom a directory's permissions hold (they
    do not for root)."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def many_colours(width, height):
    """A 256-colour paletted image using every entry, each a distinct colour."""
    image = Image.new("P", (width, height))
    palette = []
    for i in range(256):
        palette += [(i * 37) % 256, (i * 91 + 17) % 256, (255 - i * 13) % 256]
    image.putpalette(palette)
    image.putdata([(x * 7 + y * 13) % 256 for y in range(height) for x in range(width)])
    return image


class PaletteTools(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        # The programs' temporary folder, open to every user as /tmp is: each run must leave it empty.
        self.tmp = tempfile.mkdtemp()
        os.chmod(self.tmp, 0o1777)
        self.addCleanup(os.rmdir, self.tmp)
        self.addCleanup(self.assert_no_temporary_left)
        saved = os.environ.get("TMPDIR")
        self.addCleanup(lambda: os.environ.pop("TMPDIR") if saved is None else os.environ.update(TMPDIR=saved))
        os.environ["TMPDIR"] = self.tmp

    def assert_no_temporary_left(self):
        self.assertEqual(os.listdir(self.tmp), [])

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def save(self, image, name, **options):
        image.save(self.path(name), **options)
        return self.path(name)

    def test_usage_when_arguments_are_missing(self):
        for program, usage in ((TINTFOLD, "Usage:  Tintfold <infile> <outfile>"),
                               (TINTPAIR, "Usage:  Tintpair <infile> <matchfile> <outfile>")):
            code, out = run(program, "only-one")
            self.assertEqual(code, 0)
            self.assertTrue(out.rstrip("\n").endswith(usage), out)

    def test_inputs_that_are_not_256_colour_images_are_refused(self):
        rgb = self.save(Image.new("RGB", (8, 8), (10, 20, 30)), "rgb.bmp")
        sixteen = self.path("sixteen.pcx")
        four_colours = self.save(Image.new("RGB", (8, 8), (200, 0, 0)), "four.ppm")
        with open(sixteen, "wb") as out:
            subprocess.run(["ppmtopcx", four_colours], stdout=out, stderr=subprocess.DEVNULL, check=True)
        os.remove(four_colours)
        jpeg = self.save(Image.new("RGB", (8, 8)), "photo.jpg")
        good = self.save(many_colours(8, 8), "good.bmp")
        cases = [
            ((TINTFOLD, rgb, self.path("o1")), rgb + " is not a 256-color BMP file."),
            ((TINTFOLD, jpeg, self.path("o2")), jpeg + " is not a BMP or PCX file."),
            ((TINTFOLD, self.path("missing.bmp"), self.path("o3")),
             self.path("missing.bmp") + " is not a BMP or PCX file."),
            # The match file is examined first.
            ((TINTPAIR, jpeg, self.path("missing.pcx"), self.path("o4")),
             self.path("missing.pcx") + " is not a BMP or PCX file."),
            ((TINTPAIR, good, good, os.path.join(self.path("no-such-dir"), "out.bmp")),
             "Unable to create output file: " + os.path.join(self.path("no-such-dir"), "out.bmp")),
            ((TINTFOLD, sixteen, self.path("o5")), sixteen + " is not a 256-color PCX file."),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                code, out = run(*args)
                self.assertEqual((code, out), (1, message + "\n"))
        self.assertEqual(sorted(os.listdir(self.dir.name)), sorted(["rgb.bmp", "sixteen.pcx", "photo.jpg", "good.bmp"]))

    def check_folded(self, source, output, width):
        folded = Image.open(output)
        self.assertEqual(folded.mode, "P")
        self.assertEqual(folded.size, ((width + 3) // 4 * 4, source.size[1]))
        palette = folded.getpalette()[:768]
        self.assertEqual(palette[:30], [0] * 30)
        self.assertEqual(palette[246 * 3:], [0] * 30)
        indices = set(folded.getdata())
        self.assertTrue(indices <= set(range(10, 246)), sorted(indices))
        # 256 colours folded into 236: every pixel stays close to its colour.
        original = source.convert("RGB")
        shown = folded.convert("RGB")
        worst = max(sum(abs(a - b) for a, b in zip(original.getpixel((x, y)), shown.getpixel((x, y))))
                    for y in range(source.size[1]) for x in range(width))
        self.assertLess(worst, 96)

    def test_tintfold_reduces_bmp_and_pcx_and_names_the_output_by_type(self):
        source = many_colours(101, 30)
        for name, extension in (("in.bmp", ".bmp"), ("in.pcx", ".pcx")):
            with self.subTest(name=name):
                path = self.save(source, name)
                code, out = run(TINTFOLD, path, self.path("folded"))
                self.assertEqual((code, out), (0, ""))
                self.check_folded(source, self.path("folded" + extension), 101)
        # A name with a dot anywhere is used as given, and the type comes from the header.
        os.mkdir(self.path("dir.d"))
        bmp = self.save(source, "picture.pcx", format="BMP")
        code, _ = run(TINTFOLD, bmp, os.path.join(self.path("dir.d"), "result"))
        self.assertEqual(code, 0)
        with Image.open(os.path.join(self.path("dir.d"), "result")) as result:
            self.assertEqual(result.format, "BMP")

    def test_tintfold_in_place_keeps_the_image(self):
        source = many_colours(64, 16)
        path = self.save(source, "pic.bmp")
        code, _ = run(TINTFOLD, path, self.path("pic"))
        self.assertEqual(code, 0)
        self.check_folded(source, path, 64)

    def save_top_down(self, image, name):
        """The image as a BMP whose rows run from the top down: PIL's bottom-up file with its rows
        turned round and its height negated."""
        path = self.save(image, name)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        offset = int.from_bytes(data[10:14], "little")
        width, height = int.from_bytes(data[18:22], "little"), int.from_bytes(data[22:26], "little", signed=True)
        stride = (width + 3) // 4 * 4
        rows = [data[offset + stride * y:offset + stride * (y + 1)] for y in range(height)]
        data[offset:offset + stride * height] = b"".join(reversed(rows))
        data[22:26] = (-height).to_bytes(4, "little", signed=True)
        with open(path, "wb") as f:
            f.write(data)
        with Image.open(path) as check:
            self.assertEqual(list(check.getdata()), list(image.getdata()))
        return path

    def test_a_top_down_bmp_is_read_the_right_way_up(self):
        source = many_colours(37, 11)
        path = self.save_top_down(source, "top-down.bmp")
        code, out = run(TINTFOLD, path, self.path("folded"))
        self.assertEqual((code, out), (0, ""))
        self.check_folded(source, self.path("folded.bmp"), 37)
        code, out = run(TINTPAIR, path, path, self.path("paired"))
        self.assertEqual((code, out), (0, ""))
        with Image.open(self.path("paired.bmp")) as paired:
            self.assertEqual(paired.size, (37, 11))
            self.assertEqual(paired.getpalette()[:768], source.getpalette()[:768])
            # Each colour of the picture is its own nearest match, except those of entries 0 to 9
            # and 245 to 255, which are no candidates: every pixel keeps its colour or its index.
            for (x, y), index in zip(((x, y) for y in range(11) for x in range(37)), source.getdata()):
                if 10 <= index <= 244:
                    self.assertEqual(paired.getpixel((x, y)), index, (x, y))

    def test_tintpair_maps_to_the_nearest_match_entry(self):
        source = many_colours(101, 20)
        match = Image.new("P", (4, 4))
        palette = [0] * 768
        for i in range(256):
            palette[3 * i:3 * i + 3] = [(i * 53) % 256, (i * 29) % 256, (i * 71) % 256]
        # Entries 20 and 30 share a colour: the lower index wins; entry 5 is exact but no candidate.
        palette[60:63] = palette[90:93] = list(source.getpalette()[:3])
        palette[15:18] = list(source.getpalette()[:3])
        match.putpalette(palette)
        for name in ("in.bmp", "in.pcx"):
            with self.subTest(name=name):
                code, out = run(TINTPAIR, self.save(source, name), self.save(match, "match.bmp"), self.path("paired"))
                self.assertEqual((code, out), (0, ""))
                paired = Image.open(self.path("paired" + name[-4:]))
                self.assertEqual(paired.size, (101, 20))
                self.assertEqual(paired.getpalette()[:768], palette)
                expected = []
                for index in source.getdata():
                    colour = source.getpalette()[3 * index:3 * index + 3]
                    distances = [sum((a - b) ** 2 for a, b in zip(colour, palette[3 * m:3 * m + 3])) for m in range(10, 245)]
                    expected.append(10 + distances.index(min(distances)))
                self.assertEqual(list(paired.getdata()), expected)
                self.assertEqual(paired.getpixel((0, 0)), 20)

    def test_an_image_the_library_cannot_draw_is_an_error(self):
        rle = self.path("rle.bmp")
        subprocess.run(["convert", self.save(many_colours(16, 16), "plain.bmp"), "-compress", "RLE", "BMP3:" + rle], check=True)
        with open(rle, "rb") as f:
            header = f.read(34)
        if int.from_bytes(header[30:34], "little") != 1:
            self.skipTest("ImageMagick wrote no RLE8 file")
        code, out = run(TINTFOLD, rle, self.path("out"))
        self.assertEqual((code, out), (1, "Unable to read the image in " + rle + ".\n"))

    def oversized(self, name, extension):
        """A 256-colour image whose header claims more pixels than any buffer holds (60000 x 60000
        BMP, 65536 x 65536 PCX); its header and palette are sound."""
        path = self.save(many_colours(8, 8), name + extension)
        with open(path, "r+b") as f:
            if extension == ".bmp":
                f.seek(18)
                f.write((60000).to_bytes(4, "little") + (60000).to_bytes(4, "little"))
            else:
                f.seek(8)
                f.write((65535).to_bytes(2, "little") + (65535).to_bytes(2, "little"))
        return path

    def test_an_image_no_buffer_can_hold_is_an_error_and_leaves_the_output_alone(self):
        match = self.save(many_colours(4, 4), "match.bmp")
        kept = self.path("kept.bmp")
        for extension in (".bmp", ".pcx"):
            big = self.oversized("big", extension)
            for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
                with self.subTest(program=program, extension=extension):
                    code, out = run(program, big, *extra, self.path("new"))
                    self.assertEqual((code, out), (1, "Unable to make a buffer for the image in " + big + ".\n"))
                    self.assertFalse(os.path.exists(self.path("new" + extension)))
                    with open(kept, "wb") as f:
                        f.write(b"earlier contents")
                    code, out = run(program, big, *extra, kept)
                    self.assertEqual(code, 1)
                    with open(kept, "rb") as f:
                        self.assertEqual(f.read(), b"earlier contents")

    def test_an_output_that_cannot_be_written_is_an_error_and_is_left_as_it_was(self):
        source = many_colours(40, 30)
        match = self.save(many_colours(4, 4), "match.bmp")
        # Links to devices of the machine, which are written directly: one that takes no bytes, where
        # every write fails, and one that takes them all. The programs run as a user who cannot harm
        # the devices, whatever they do.
        if not os.path.exists("/dev/full") or not os.path.exists("/dev/null"):
            self.skipTest("no /dev/full or /dev/null")
        full, null = self.path("full.bmp"), self.path("null.bmp")
        os.symlink("/dev/full", full)
        os.symlink("/dev/null", null)
        limited, new = self.path("limited.bmp"), self.path("new.bmp")
        for name in ("in.bmp", "in.pcx"):
            path = self.save(source, name)
            with open(path, "rb") as f:
                image = f.read()
            in_place = self.path("in-place" + name[-4:])
            for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
                with self.subTest(program=program, input=name):
                    self.assertEqual(self.run_as_user(program, path, *extra, full),
                                     (1, "Unable to write output file: " + full + "\n" + DISK_FULL))
                    self.assertEqual(self.run_as_user(program, path, *extra, null), (0, ""))
                    for link, device in ((full, "/dev/full"), (null, "/dev/null")):
                        self.assertEqual(os.readlink(link), device)
                        self.assertTrue(stat.S_ISCHR(os.stat(device).st_mode), device)
                    # Written where files may not grow past 100 bytes: an existing output keeps its
                    # bytes, the input itself included, and a new one is not made.
                    with open(limited, "wb") as f:
                        f.write(b"earlier contents")
                    with open(in_place, "wb") as f:
                        f.write(image)
                    for output, before in ((limited, b"earlier contents"), (in_place, image), (new, None)):
                        source_file = in_place if output == in_place else path
                        code, out = run(program, source_file, *extra, output, preexec_fn=small_files_only)
                        self.assertEqual((code, out), (1, "Unable to write output file: " + output + "\n" + TOO_LARGE))
                        if before is None:
                            self.assertFalse(os.path.exists(output))
                        else:
                            with open(output, "rb") as f:
                                self.assertEqual(f.read(), before, output)
                    # Nothing written beside them is left behind.
                    self.assertEqual(sorted(os.listdir(self.dir.name)),
                                     sorted(["match.bmp", "full.bmp", "null.bmp", "limited.bmp", "in.bmp",
                                             "in-place.bmp"] +
                                            (["in.pcx", "in-place.pcx"] if name == "in.pcx" else [])))

    def run_as_user(self, *args, limited=False):
        """Runs a program as a user bound by directory permissions: this one, or nobody when the tests
        run as root (the test's directory is then opened to everyone)."""
        root = os.geteuid() == 0
        if root:
            try:
                subprocess.run(["true"], preexec_fn=as_nobody, check=True)
            except (subprocess.SubprocessError, OSError) as error:
                self.skipTest("cannot run a program as an unprivileged user: %s" % error)
            os.chmod(self.dir.name, 0o755)

        def child():
            if limited:
                small_files_only()
            if root:
                as_nobody()
        return run(*args, preexec_fn=child)

    def test_an_output_in_a_directory_that_cannot_be_written_is_written_into(self):
        source = many_colours(40, 30)
        match = self.save(many_colours(4, 4), "match.bmp")
        for name in ("in.bmp", "in.pcx"):
            path = self.save(source, name)
            locked = self.path("locked-" + name[-3:])
            os.mkdir(locked)
            self.addCleanup(os.chmod, locked, 0o755)
            output = os.path.join(locked, "out" + name[-4:])
            new = os.path.join(locked, "new" + name[-4:])
            for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
                with self.subTest(program=program, input=name):
                    os.chmod(locked, 0o755)
                    with open(output, "wb") as f:
                        f.write(b"earlier contents")
                    os.chmod(output, 0o666)
                    os.chmod(locked, 0o555)
                    # Nothing can be made beside it, and nothing needs to be.
                    self.assertEqual(self.run_as_user(program, path, *extra, output), (0, ""))
                    with Image.open(output) as result:
                        self.assertEqual(result.format, "BMP" if name == "in.bmp" else "PCX")
                        self.assertEqual(result.size[1], 30)
                    self.assertEqual(os.listdir(locked), ["out" + name[-4:]])
                    # A write that fails there keeps the output whole.
                    with open(output, "rb") as f:
                        image = f.read()
                    self.assertEqual(self.run_as_user(program, path, *extra, output, limited=True),
                                     (1, "Unable to write output file: " + output + "\n" + TOO_LARGE))
                    with open(output, "rb") as f:
                        self.assertEqual(f.read(), image)
                    # A new output cannot be made there at all.
                    self.assertEqual(self.run_as_user(program, path, *extra, new),
                                     (1, "Unable to create output file: " + new + "\n"))
                    self.assertEqual(os.listdir(locked), ["out" + name[-4:]])

    def test_another_users_output_in_a_shared_directory_is_written_into(self):
        # In a directory anyone may write to but only a file's owner may replace (as /tmp), another
        # user's output that this user may write: it stays that user's file.
        if os.geteuid() != 0:
            self.skipTest("needs a file of another user: the tests run without root")
        source = self.save(many_colours(40, 30), "in.bmp")
        shared = self.path("shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        output = os.path.join(shared, "out.bmp")
        for program, extra in ((TINTFOLD, ()), (TINTPAIR, (source,))):
            with self.subTest(program=program):
                with open(output, "wb") as f:
                    f.write(b"earlier contents")
                os.chmod(output, 0o666)
                self.assertEqual(self.run_as_user(program, source, *extra, output), (0, ""))
                with Image.open(output) as result:
                    self.assertEqual(result.size, (40, 30))
                self.assertEqual(os.stat(output).st_uid, 0)
                self.assertEqual(os.listdir(shared), ["out.bmp"])

    def mount(self, *args):
        """Mounts onto the last argument for the rest of the test, or skips the test where that is
        not allowed (it needs root)."""
        if os.geteuid() != 0:
            self.skipTest("mounting needs root")
        done = subprocess.run(["mount", *args], capture_output=True, text=True)
        if done.returncode != 0:
            self.skipTest("cannot mount: " + done.stderr)
        self.addCleanup(subprocess.run, ["umount", args[-1]], check=True)

    def small_file_system(self, inodes):
        """A file system of its own, 64 KB with room for `inodes` files and directories, its top
        included."""
        top = self.path("small")
        os.mkdir(top)
        self.mount("-t", "tmpfs", "-o", "size=64k,nr_inodes=%d" % inodes, "tmpfs", top)
        return top

    def fill(self, top, files):
        """Takes what is left of the file system: every free inode (files) or every free byte."""
        try:
            if files:
                for n in range(1000):
                    open(os.path.join(top, "filler%d" % n), "wb").close()
            else:
                fd = os.open(os.path.join(top, "filler"), os.O_WRONLY | os.O_CREAT)
                try:
                    while True:
                        os.write(fd, b"\0" * 4096)
                finally:
                    os.close(fd)
        except OSError as error:
            self.assertEqual(error.errno, errno.ENOSPC)
        else:
            self.fail("the file system did not fill")

    def test_on_a_full_disk_the_old_output_is_kept_and_the_reason_given(self):
        source = many_colours(400, 300)
        match = self.save(many_colours(4, 4), "match.bmp")
        top = self.small_file_system(inodes=8)
        output = os.path.join(top, "out.bmp")
        unwritable = "Unable to write output file: " + output + "\n"
        # No inode left, or no space: either way the output's space cannot be taken, and nothing
        # of it is changed.
        for no_inode, message in ((True, unwritable + DISK_FULL), (False, unwritable + DISK_FULL)):
            for name in os.listdir(top):
                os.remove(os.path.join(top, name))
            with open(output, "wb") as f:
                f.write(bytes(range(56)))
            self.fill(top, no_inode)
            listing = sorted(os.listdir(top))
            for name in ("big.bmp", "big.pcx"):
                path = self.save(source, name)
                for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
                    with self.subTest(no_inode=no_inode, program=program, input=name):
                        self.assertEqual(run(program, path, *extra, output), (1, message))
                        with open(output, "rb") as f:
                            self.assertEqual(f.read(), bytes(range(56)))
                        self.assertEqual(sorted(os.listdir(top)), listing)

    def test_an_existing_output_is_replaced_whole(self):
        source = many_colours(64, 16)
        match = self.save(many_colours(4, 4), "match.bmp")
        fresh = os.path.join(self.tmp, "fresh")
        for name in ("in.bmp", "in.pcx"):
            path = self.save(source, name)
            output = self.path("out" + name[-4:])
            for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
                with self.subTest(program=program, input=name):
                    self.assertEqual(run(program, path, *extra, fresh + name[-4:]), (0, ""))
                    with open(fresh + name[-4:], "rb") as f:
                        image = f.read()
                    os.remove(fresh + name[-4:])
                    # Longer than any result, and shorter: the output holds the image and nothing else.
                    for earlier in (b"x" * 100000, b"x" * 10):
                        with open(output, "wb") as f:
                            f.write(earlier)
                        self.assertEqual(run(program, path, *extra, output), (0, ""))
                        with open(output, "rb") as f:
                            self.assertTrue(f.read() == image, len(earlier))
                    self.assertEqual(sorted(os.listdir(self.dir.name)), sorted(["match.bmp", "in.bmp", "out.bmp"] +
                                     (["in.pcx", "out.pcx"] if name == "in.pcx" else [])))

    def user_owns(self, *paths):
        """Gives files, links and directories to the user the programs run as (nobody under root)."""
        if os.geteuid() == 0:
            for path in paths:
                os.lchown(path, NOBODY, NOBODY)

    def test_a_replaced_output_stays_the_file_the_user_had(self):
        root = os.geteuid() == 0
        other = 4242  # a user who is neither the one running the programs nor root
        earlier = b"earlier contents"

        def output(d, name, mode, owner=None):
            path = os.path.join(d, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(earlier)
            os.chmod(path, mode)
            self.user_owns(*{os.path.dirname(path), d})
            if owner is None:
                self.user_owns(path)
            else:
                os.chown(path, owner, owner)

        def links(d, *pairs):
            for name, target in pairs:
                os.symlink(target, os.path.join(d, name))
                self.user_owns(os.path.join(d, name))

        def hard_link(d):
            output(d, "a.bmp", 0o644)
            os.link(os.path.join(d, "a.bmp"), os.path.join(d, "b.bmp"))

        def access_list(d):
            """A file another user may write and the group may not touch, by its ACL alone."""
            output(d, "out.bmp", 0o660)
            done = subprocess.run(["setfacl", "-m", "user:%d:rw-,group::---" % other, os.path.join(d, "out.bmp")],
                                  capture_output=True, text=True)
            if done.returncode != 0:
                self.skipTest("no POSIX ACLs here: " + done.stderr)

        def noted(d):
            output(d, "out.bmp", 0o644)
            try:
                os.setxattr(os.path.join(d, "out.bmp"), "user.note", b"kept with the file")
            except OSError as error:
                self.skipTest("no extended attributes here: %s" % error)

        # Each case: what it is, whether it needs root, whether root runs the program, how it is made,
        # the output named, and the names that show the output (the first the named one).
        cases = [
            ("private", False, False, lambda d: output(d, "out.bmp", 0o600), ["out.bmp"]),
            ("the group may write", False, False, lambda d: output(d, "out.bmp", 0o664), ["out.bmp"]),
            ("a symbolic link", False, False,
             lambda d: (output(d, "sub/t.bmp", 0o640), links(d, ("link.bmp", "sub/t.bmp"))), ["link.bmp", "sub/t.bmp"]),
            ("a chain of links", False, False,
             lambda d: (output(d, "sub/t.bmp", 0o644), links(d, ("l2.bmp", "sub/t.bmp"), ("l1.bmp", "l2.bmp"))),
             ["l1.bmp", "l2.bmp", "sub/t.bmp"]),
            ("a link to a file yet to be made", False, False,
             lambda d: (os.mkdir(os.path.join(d, "sub")), self.user_owns(d, os.path.join(d, "sub")),
                        links(d, ("dangling.bmp", "sub/new.bmp"))), ["dangling.bmp", "sub/new.bmp"]),
            ("a second hard link", False, False, hard_link, ["a.bmp", "b.bmp"]),
            ("an access control list", False, False, access_list, ["out.bmp"]),
            ("an extended attribute", False, False, noted, ["out.bmp"]),
            ("another user's file the user may write", True, False,
             lambda d: output(d, "out.bmp", 0o666, owner=other), ["out.bmp"]),
            ("another user's file, written by root", True, True,
             lambda d: output(d, "out.bmp", 0o640, owner=NOBODY), ["out.bmp"]),
        ]

        def state(path):
            """What the user sees of a name, but for its bytes: where a link leads, and the permission
            bits, owners, access control list and extended attributes of the file it names (absent
            for a link to nothing, and for no file)."""
            seen = {"link": os.readlink(path)} if os.path.islink(path) else {}
            if os.path.exists(path):
                st = os.stat(path)
                seen.update(mode=oct(stat.S_IMODE(st.st_mode)), uid=st.st_uid, gid=st.st_gid,
                            attributes={name: os.getxattr(path, name) for name in os.listxattr(path)})
            return seen if os.path.lexists(path) else None

        def contents(path):
            if not os.path.exists(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def tree(d):
            return sorted(os.path.relpath(os.path.join(top, name), d)
                          for top, dirs, files in os.walk(d) for name in dirs + files)

        source = self.save(many_colours(40, 30), "in.bmp")
        match = self.save(many_colours(4, 4), "match.bmp")
        for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
            self.assertEqual(run(program, source, *extra, self.path("expected.bmp")), (0, ""))
            image = contents(self.path("expected.bmp"))
            for what, root_only, as_root, make, names in cases:
                with self.subTest(program=program, case=what):
                    if root_only and not root:
                        self.skipTest("needs files of other users: the tests run without root")
                    d = tempfile.mkdtemp(dir=self.dir.name)
                    make(d)
                    paths = [os.path.join(d, name) for name in names]
                    before = ([state(p) for p in paths], [contents(p) for p in paths], tree(d))

                    def tool(limited=False):
                        if as_root:
                            return run(program, source, *extra, paths[0],
                                       preexec_fn=small_files_only if limited else None)
                        return self.run_as_user(program, source, *extra, paths[0], limited=limited)
                    # A write that fails leaves every name as it was, and nothing beside them.
                    self.assertEqual(tool(limited=True),
                                     (1, "Unable to write output file: " + paths[0] + "\n" + TOO_LARGE))
                    self.assertEqual(([state(p) for p in paths], [contents(p) for p in paths], tree(d)), before)
                    # A write that succeeds shows the image through every name, and each keeps what
                    # the user saw of it before.
                    self.assertEqual(tool(), (0, ""))
                    for path, seen in zip(paths, before[0]):
                        self.assertEqual(contents(path), image, path)
                        after = state(path)
                        self.assertEqual({key: after.get(key) for key in seen or {}}, seen or {}, path)
                    self.assertEqual(tree(d), sorted(set(before[2]) | {os.path.relpath(p, d) for p in paths}))
        # A loop of links is refused as before.
        loop = os.path.join(self.dir.name, "loop1.bmp")
        os.symlink("loop2.bmp", loop)
        os.symlink("loop1.bmp", self.path("loop2.bmp"))
        self.assertEqual(run(TINTFOLD, source, loop), (1, "Unable to create output file: " + loop + "\n"))
        self.assertEqual(os.readlink(loop), "loop2.bmp")

    def test_file_names_longer_than_256_characters(self):
        deep = os.path.join(self.dir.name, "d" * 120, "e" * 120)
        os.makedirs(deep)
        source = many_colours(21, 9)
        for extension in (".bmp", ".pcx"):
            with self.subTest(extension=extension):
                path = self.save(source, os.path.join(deep, "input-" + "i" * 100 + extension))
                output = os.path.join(deep, "folded-" + "o" * 100 + extension)
                self.assertGreater(len(output), 256)
                code, out = run(TINTFOLD, path, output)
                self.assertEqual((code, out), (0, ""))
                self.check_folded(source, output, 21)
                paired = os.path.join(deep, "paired-" + "p" * 100)
                code, out = run(TINTPAIR, path, path, paired)
                self.assertEqual((code, out), (0, ""))
                with Image.open(paired + extension) as result:
                    self.assertEqual(result.size, (21, 9))
                missing = os.path.join(deep, "missing-" + "m" * 100 + extension)
                code, out = run(TINTFOLD, missing, output)
                self.assertEqual((code, out), (1, missing + " is not a BMP or PCX file.\n"))

    def test_names_without_a_drive_are_the_hosts(self):
        # The host resolves ".." after following the link, and a name keeps its trailing dots and
        # blanks. Each file beside the one named is one that would be taken for it otherwise.
        for directory in ("store/sub", "proj"):
            os.makedirs(self.path(directory))
        os.symlink("../store/sub", self.path("proj/data"))
        source = many_colours(40, 30)
        self.save(source, "store/in.bmp")
        self.save(many_colours(12, 4), "proj/in.bmp")
        self.save(source, "scan.", format="BMP")
        self.save(many_colours(12, 4), "scan", format="BMP")
        for name in ("proj/out.bmp", "report", "notes.bmp"):
            with open(self.path(name), "wb") as f:
                f.write(b"another file")
        rows = [
            (("store/in.bmp", "proj/data/../out.bmp"), "store/out.bmp"),
            (("proj/data/../in.bmp", "p2.bmp"), "p2.bmp"),
            (("store/in.bmp", "report."), "report."),
            (("scan.", "p4.bmp"), "p4.bmp"),
            (("store/in.bmp", "notes.bmp "), "notes.bmp "),
        ]
        for args, made in rows:
            with self.subTest(args=args):
                done = subprocess.run([TINTFOLD, *args], capture_output=True, text=True, timeout=120, cwd=self.dir.name)
                self.assertEqual((done.returncode, done.stdout), (0, ""))
                with Image.open(self.path(made)) as result:
                    self.assertEqual((result.format, result.size), ("BMP", source.size))
        for name in ("proj/out.bmp", "report", "notes.bmp"):
            with open(self.path(name), "rb") as f:
                self.assertEqual(f.read(), b"another file", name)

    def test_a_private_output_is_never_open_to_another_user(self):
        # Another user opens every file that appears in the output's directory and in the temporary
        # folder, the moment it appears, while the programs write a private output.
        if os.geteuid() != 0:
            self.skipTest("needs a second user: the tests run without root")
        other = 4242
        source = self.save(many_colours(1200, 800), "in.bmp")
        match = self.save(many_colours(4, 4), "match.bmp")
        d = self.path("private")
        os.mkdir(d)
        os.chmod(d, 0o755)
        self.user_owns(d)
        output = os.path.join(d, "out.bmp")
        stop = self.path("stop")
        os.chmod(self.dir.name, 0o755)
        watcher = subprocess.Popen(
            ["/usr/bin/python3", "-c", WATCHER, stop, d, self.tmp], stdout=subprocess.PIPE, text=True,
            preexec_fn=lambda: (os.setgroups([]), os.setgid(other), os.setuid(other)))
        try:
            for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))) * 3:
                with open(output, "wb") as f:
                    f.write(b"earlier contents")
                os.chmod(output, 0o600)
                self.user_owns(output)
                self.assertEqual(self.run_as_user(program, source, *extra, output), (0, ""))
                self.assertEqual(stat.S_IMODE(os.stat(output).st_mode), 0o600)
        finally:
            open(stop, "w").close()
            seen, _ = watcher.communicate(timeout=60)
        opened = [line for line in seen.splitlines() if line.startswith("opened ")]
        self.assertEqual(opened, [])
        # The watcher did see the files it could not open, so it was looking.
        self.assertIn("seen " + output, seen.splitlines())

    def test_a_disk_with_room_for_one_image(self):
        # An output with a second name on a disk with room for one image but not two: the image made
        # elsewhere goes into it whole. Made on that same disk, it leaves no room for the output's
        # space, which is found before any of the output changes.
        source = self.save(many_colours(400, 300), "in.bmp")
        match = self.save(many_colours(4, 4), "match.bmp")
        top = self.path("small")
        os.mkdir(top)
        self.mount("-t", "tmpfs", "-o", "size=256k", "tmpfs", top)
        output, second = os.path.join(top, "out.bmp"), os.path.join(top, "second.bmp")
        near = os.path.join(top, "tmp")
        os.mkdir(near)
        os.chmod(near, 0o1777)
        image_size = 1078 + 400 * 300
        for program, extra in ((TINTFOLD, ()), (TINTPAIR, (match,))):
            for tmpdir, kept in ((self.tmp, False), (near, True)):
                with self.subTest(program=program, kept=kept):
                    for name in os.listdir(top):
                        if name != "tmp":
                            os.remove(os.path.join(top, name))
                    with open(output, "wb") as f:
                        f.write(b"earlier contents")
                    os.link(output, second)
                    free = os.statvfs(top).f_bavail * os.statvfs(top).f_frsize
                    with open(os.path.join(top, "filler"), "wb") as f:
                        f.write(b"\0" * (free - image_size * 3 // 2))
                    done = subprocess.run([program, source, *extra, output], capture_output=True, text=True,
                                          timeout=120, env=dict(os.environ, TMPDIR=tmpdir))
                    with open(second, "rb") as f:
                        left = f.read()
                    if kept:
                        self.assertEqual((done.returncode, done.stdout),
                                         (1, "Unable to write output file: " + output + "\n" + DISK_FULL))
                        self.assertEqual(left, b"earlier contents")
                        self.assertEqual(os.listdir(near), [])
                    else:
                        self.assertEqual((done.returncode, done.stdout), (0, ""))
                        self.assertEqual(len(left), image_size)
                    self.assertEqual(os.stat(output).st_ino, os.stat(second).st_ino)

    def test_names_holding_a_backslash_are_the_hosts(self):
        # A directory whose name holds a backslash, beside the directories that name would read as:
        # the programs write into the one they are in, or the one a link leads to, and nothing else.
        source = self.save(many_colours(40, 30), "in.bmp")
        for directory in ("p\\q", "p/q", "x\\y", "x/y"):
            os.makedirs(self.path(directory))
        for name in ("p\\q/out.bmp", "p/q/out.bmp", "x\\y/out.bmp", "x/y/out.bmp"):
            with open(self.path(name), "wb") as f:
                f.write(b"earlier contents")
        os.symlink("x\\y/out.bmp", self.path("link.bmp"))
        for cwd, output, written in (("p\\q", "out.bmp", "p\\q/out.bmp"), (".", "link.bmp", "x\\y/out.bmp")):
            with self.subTest(output=output):
                done = subprocess.run([TINTFOLD, source, output], capture_output=True, text=True, timeout=120,
                                      cwd=self.path(cwd))
                self.assertEqual((done.returncode, done.stdout), (0, ""))
                with Image.open(self.path(written)) as result:
                    self.assertEqual(result.size, (40, 30))
        for name in ("p/q/out.bmp", "x/y/out.bmp"):
            with open(self.path(name), "rb") as f:
                self.assertEqual(f.read(), b"earlier contents", name)
        # A temporary folder whose name holds one is refused, and the output kept.
        odd = os.path.join(self.tmp, "t\\u")
        os.mkdir(odd)
        self.addCleanup(os.rmdir, odd)
        output = self.path("p/q/out.bmp")
        done = subprocess.run([TINTFOLD, source, output], capture_output=True, text=True, timeout=120,
                              env=dict(os.environ, TMPDIR=odd))
        self.assertEqual((done.returncode, done.stdout),
                         (1, "Unable to write output file: " + output + "\n"
                             "The filename, directory name, or volume label syntax is incorrect.\n"))
        with open(output, "rb") as f:
            self.assertEqual(f.read(), b"earlier contents")
        self.assertEqual(os.listdir(odd), [])

    def test_a_link_to_a_file_deeper_than_a_full_path_can_name(self):
        # The link's target lies more than 4096 bytes below the root, reached through two links
        # of relative targets: the file it leads to takes the image, and the links stay.
        source = self.save(many_colours(40, 30), "in.bmp")
        first, second = os.path.join(*["a" * 200] * 11), os.path.join(*["b" * 200] * 11)
        top = os.open(self.dir.name, os.O_RDONLY)
        try:
            for deep in (first, os.path.join(first, second)):
                at = top
                for name in deep.split(os.sep):
                    try:
                        os.mkdir(name, dir_fd=at)
                    except FileExistsError:
                        pass
                    below = os.open(name, os.O_RDONLY, dir_fd=at)
                    if at != top:
                        os.close(at)
                    at = below
                if deep == first:
                    os.symlink(os.path.join(second, "t.bmp"), "l2.bmp", dir_fd=at)
                else:
                    target = os.open("t.bmp", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=at)
                    os.write(target, b"earlier contents")
                    os.close(target)
                os.close(at)
        finally:
            os.close(top)
        os.symlink(os.path.join(first, "l2.bmp"), self.path("link.bmp"))
        self.assertGreater(len(os.path.join(self.dir.name, first, second, "t.bmp")), 4096)
        done = subprocess.run([TINTFOLD, source, "link.bmp"], capture_output=True, text=True, timeout=120,
                              cwd=self.dir.name)
        self.assertEqual((done.returncode, done.stdout), (0, ""))
        with open(self.path("link.bmp"), "rb") as f:
            self.assertEqual(f.read(2), b"BM")
        self.assertEqual(os.readlink(self.path("link.bmp")), os.path.join(first, "l2.bmp"))



if __name__ == "__main__":
    unittest.main()
