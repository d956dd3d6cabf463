#!/usr/bin/env python3
"""quarn-net as a user's shell runs it: options, exit codes and messages,
the last line, the curve, progress on a pseudo-terminal and off one, and
Ctrl+C during training.

    quarn_net_test.py PATH/TO/quarn-net [unittest arguments]
"""
import json
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

QUARN_NET = None
LAST_LINE = re.compile(
    r"^epochs (\d+) train-mse (\S+)( test-mse (\S+) classification-errors (\d+)/(\d+))? seconds \d+\.\d{3}$")


def run(*args, stdin=None, cwd=None):
    return subprocess.run([QUARN_NET, *args], input=stdin, capture_output=True, text=True, cwd=cwd, timeout=120)


class Files(unittest.TestCase):
    """A scratch folder with a small data set, a test set and a trained net."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        cls.train = cls.path("xor.train")
        with open(cls.train, "w") as f:
            f.write("4 2 1\n0 0\n0\n0 1\n1\n1 0\n1\n1 1\n0\n")
        cls.test = cls.path("xor.test")
        with open(cls.test, "w") as f:
            f.write("2 2 1\n0 1\n1\n1 1\n0\n")
        # Larger, for trainings that take a while: 3000 samples of 30 inputs.
        cls.big = cls.path("big.train")
        with open(cls.big, "w") as f:
            f.write("3000 30 2\n")
            state = 1
            for _ in range(3000):
                row = []
                for _ in range(30):
                    state = (state * 1103515245 + 12345) % 2**31
                    row.append(f"{state / 2**31:.4f}")
                f.write(" ".join(row) + "\n" + ("1 0" if float(row[0]) > 0.5 else "0 1") + "\n")
        cls.net = cls.path("xor.net")
        r = run("train", cls.train, "--hidden", "4", "--epochs", "50", "--seed", "3", "--save", cls.net, "-q")
        assert r.returncode == 0, r.stderr

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @classmethod
    def path(cls, name):
        return os.path.join(cls.dir, name)

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)
        return self.path(name)


class Usage(Files):
    def test_exit_codes_and_messages(self):
        bad = self.write("bad.train", "2 2 1\n0 0\n0\n0\n1\n")
        wide = self.write("wide.test", "1 3 1\n0 0 0\n1\n")
        with open(self.net) as f:
            corrupt = self.write("corrupt.net", f.read().replace("meta epochs 50", "meta epochs 51"))
        rows = [
            # arguments, exit code, a part of the one-line message on stderr
            ([], 1, "quarn-net: A subcommand is required (see quarn-net --help)"),
            (["fly"], 1, "quarn-net: unknown command \"fly\": expected train, test, run or info (see quarn-net --help)"),
            (["train"], 1, "DATA is required (see quarn-net train --help)"),
            (["train", self.train, "--bogus"], 1, "was not expected: --bogus"),
            (["train", self.train, "--epochs"], 1, "--epochs"),
            (["train", self.train, "--epochs", "-1"], 1, "--epochs: expected a number at least 0, found -1"),
            (["train", self.train, "--learning-rate", "0"], 1, "expected a number above 0, found 0"),
            (["train", self.train, "--algorithm", "adam"], 1, "--algorithm"),
            (["train", self.train, "--hidden", "0"], 1, "--hidden: expected P or PxH"),
            (["train", self.train, "--hidden", "4x"], 1, "--hidden: expected P or PxH"),
            (["train", self.train, "--curve", "c.png"], 1, "--curve: expected a file name ending in .csv or .svg"),
            (["train", self.path("none.train")], 3, "quarn-net: cannot open " + self.path("none.train")),
            (["train", bad], 2, bad + ":4: expected 2 numbers, found 1"),
            (["train", self.train, "--test", wide], 2, wide + " has 3 inputs and 1 outputs"),
            (["train", self.train, "-q", "--save", self.path("no/folder/x.net")], 3, "cannot write " + self.path("no/folder/x.net")),
            (["test", self.net], 1, "DATA is required"),
            (["test", self.path("none.net"), self.train], 3, "cannot open"),
            (["test", corrupt, self.train], 2, corrupt + ":"),
            (["test", self.net, wide], 2, "the net in " + self.net + " 2 and 1"),
            (["test", self.train, self.train], 2, self.train + ":1: expected \"quarn-net 1\""),
            (["info"], 1, "NET is required"),
            (["run", self.net, "extra"], 1, "not expected: extra"),
        ]
        for args, code, message in rows:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(message, r.stderr)
                self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
                self.assertEqual(r.stdout, "")

    def test_help_and_version(self):
        for args in (["--help"], ["-h"], ["train", "--help"], ["test", "--help"], ["run", "--help"], ["info", "--help"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 0)
                self.assertIn("Usage: quarn-net", r.stdout)
                self.assertIn("Exit status: 0 done, 1 usage", r.stdout)
        r = run("--version")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertRegex(r.stdout, r"^quarn-net \d+\.\d+\.\d+\n$")


class Train(Files):
    def test_last_line_and_json(self):
        r = run("train", self.train, "--test", self.test, "--epochs", "20", "--seed", "1", "-q")
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        m = LAST_LINE.match(r.stdout.splitlines()[-1])
        self.assertTrue(m, r.stdout)
        self.assertEqual((m.group(1), m.group(6)), ("20", "2"))
        r = run("train", self.train, "--epochs", "20", "--seed", "1", "-q")
        m = LAST_LINE.match(r.stdout.splitlines()[-1])
        self.assertTrue(m and m.group(3) is None, r.stdout)

        r = run("train", self.train, "--test", self.test, "--epochs", "20", "--seed", "1", "-q", "--json")
        line = json.loads(r.stdout.splitlines()[-1])
        self.assertEqual(list(line), ["epochs", "train_mse", "test_mse", "classification_errors", "samples", "seconds"])
        self.assertEqual((line["epochs"], line["samples"]), (20, 2))
        r = run("train", self.train, "--epochs", "3", "-q", "--json")
        line = json.loads(r.stdout)
        self.assertEqual((line["test_mse"], line["classification_errors"], line["samples"]), (None, None, None))

    def test_the_same_arguments_the_same_file(self):
        args = ["train", self.train, "--hidden", "3x2", "--epochs", "30", "--seed", "9", "--shuffle", "-q"]
        for algorithm in ("incremental", "batch", "rprop"):
            with self.subTest(algorithm=algorithm):
                a, b = self.path("a-" + algorithm + ".net"), self.path("b-" + algorithm + ".net")
                run(*args, "--algorithm", algorithm, "--save", a)
                run(*args, "--algorithm", algorithm, "--save", b)
                with open(a, "rb") as fa, open(b, "rb") as fb:
                    self.assertEqual(fa.read(), fb.read())
        other = self.path("seed.net")
        run(*args[:-3], "10", "--shuffle", "-q", "--save", other)
        with open(other) as f, open(self.path("a-rprop.net")) as g:
            self.assertNotEqual(f.read(), g.read())

    def test_target_mse_stops_early(self):
        r = run("train", self.train, "--hidden", "4", "--epochs", "5000", "--target-mse", "0.01", "--seed", "3", "-q")
        m = LAST_LINE.match(r.stdout.strip())
        self.assertLess(int(m.group(1)), 5000)
        self.assertLessEqual(float(m.group(2)), 0.02)

    def test_curve_csv_and_svg(self):
        csv, svg = self.path("c.csv"), self.path("c.svg")
        for curve in (csv, svg):
            r = run("train", self.train, "--test", self.test, "--epochs", "25", "--seed", "2", "-q", "--curve", curve)
            self.assertEqual(r.returncode, 0, r.stderr)
        with open(csv) as f:
            rows = f.read().splitlines()
        self.assertEqual(rows[0], "epoch,train_mse,test_mse")
        self.assertEqual([int(r.split(",")[0]) for r in rows[1:]], list(range(1, 26)))
        self.assertTrue(all(float(v) >= 0 for r in rows[1:] for v in r.split(",")[1:]))
        svg_root = ET.parse(svg).getroot()
        ns = "{http://www.w3.org/2000/svg}"
        lines = svg_root.findall(f".//{ns}path")
        self.assertEqual([line.get("class") for line in lines], ["train", "test"])
        points = lines[0].get("d").split()
        self.assertEqual(len(points), 25)
        self.assertTrue(points[0].startswith("M") and all(p.startswith("L") for p in points[1:]), points)
        texts = [t.text for t in svg_root.iter(f"{ns}text")]
        for label in ("epoch", "mean squared error (log scale)", "training set", "test set"):
            self.assertIn(label, texts)

    def test_progress_off_a_terminal(self):
        # Plain lines, no carriage returns; none by default on a short run, none with --quiet.
        r = run("train", self.train, "--epochs", "200", "--progress-interval", "0.000001")
        lines = r.stderr.splitlines()
        self.assertGreater(len(lines), 100)
        self.assertNotIn("\r", r.stderr)
        self.assertRegex(lines[0], r"^quarn-net: epoch \d+/200  train-mse \S+  \d+:\d\d (left|taken)$")
        self.assertEqual(run("train", self.train, "--epochs", "200").stderr, "")
        self.assertEqual(run("train", self.train, "--epochs", "200", "--progress-interval", "0.000001", "-q").stderr, "")

    def test_progress_on_a_terminal(self):
        # A bar on the pseudo-terminal, redrawn in place at most five times a
        # second; the last line on standard output alone.
        master, slave = pty.openpty()
        start = time.monotonic()
        p = subprocess.Popen([QUARN_NET, "train", self.big, "--hidden", "32", "--epochs", "300", "--test", self.big],
                             stdout=subprocess.PIPE, stderr=slave, text=True)
        os.close(slave)
        shown = b""
        while True:
            ready, _, _ = select.select([master], [], [], 60)
            if not ready:
                break
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        out, _ = p.communicate(timeout=60)
        took = time.monotonic() - start
        os.close(master)
        self.assertEqual(p.returncode, 0)
        self.assertTrue(LAST_LINE.match(out.strip()), out)
        text = shown.decode()
        draws = text.replace("\r\n", "\n").count("\r")  # the terminal ends lines in CR LF
        self.assertGreaterEqual(draws, 2, text)
        # The first epoch, one every 0.2 s, the last.
        self.assertLessEqual(draws, 5 * took + 2, f"{draws} redraws in {took:.1f} s")
        self.assertRegex(text, r"\r\[#{24}\] epoch 300/300  train-mse \S+  test-mse \S+  \d+:\d\d taken *\r?\n$")
        self.assertRegex(text, r"^\r\[[#.]{24}\] epoch \d+/300 ")

    def test_interrupt_saves_and_exits_130(self):
        # Ctrl+C ends training at the end of the epoch, saves what it has, says so.
        net = self.path("stopped.net")
        p = subprocess.Popen([QUARN_NET, "train", self.big, "--hidden", "64", "--epochs", "100000",
                              "--save", net, "--progress-interval", "0.000001"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first = p.stderr.readline()  # training has begun
        self.assertIn("quarn-net: epoch 1/100000", first)
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=60)
        self.assertEqual(p.returncode, 130, err)
        m = re.search(r"quarn-net: interrupted after epoch (\d+); the net reached so far is saved in (.*)\n", err)
        self.assertTrue(m, err)
        self.assertEqual(m.group(2), net)
        self.assertTrue(LAST_LINE.match(out.strip()), out)
        info = json.loads(run("info", net, "--json").stdout)
        self.assertEqual(info["metadata"]["epochs"], m.group(1))
        self.assertEqual(os.listdir(self.dir).count("stopped.net"), 1)


class NetCommands(Files):
    def test_test(self):
        r = run("test", self.net, self.test)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, r"^mse \S+ classification-errors \d+/2 bit-fail \d+/2\n$")
        line = json.loads(run("test", self.net, self.test, "--json").stdout)
        self.assertEqual(list(line), ["mse", "classification_errors", "bit_fail", "samples"])
        # The MSE the training saved is the one test finds on the same set.
        info = json.loads(run("info", self.net, "--json").stdout)
        self.assertEqual(json.loads(run("test", self.net, self.train, "--json").stdout)["mse"], float(info["metadata"]["train-mse"]))

    def test_run(self):
        r = run("run", self.net, stdin="0 0\n0,1\n\n1\t0\r\n1 , 1\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = r.stdout.splitlines()
        self.assertEqual(len(rows), 4)
        for row in rows:
            value = float(row)
            self.assertTrue(0 <= value <= 1)
            # As many digits as tell the float apart, no more.
            self.assertLessEqual(len(row.lstrip("0.")), 9)
        for text, message in (("0 0 0\n", "stdin:1: expected 2 numbers, found 3"), ("0 0\nx 1\n", "stdin:2: expected a finite number, found \"x\""),
                              ("nan 1\n", "expected a finite number")):
            r = run("run", self.net, stdin=text)
            self.assertEqual(r.returncode, 2)
            self.assertIn(message, r.stderr)

    def test_info(self):
        r = run("info", self.net)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout.splitlines()[:5], ["inputs 2", "outputs 1", "hidden-layers 1", "hidden-neurons 4", "weights 17"])
        self.assertIn("meta trained-on xor.train", r.stdout)
        self.assertIn("meta algorithm rprop", r.stdout)
        self.assertIn("meta epochs 50", r.stdout)
        self.assertIn("meta seed 3", r.stdout)


if __name__ == "__main__":
    QUARN_NET = os.path.abspath(sys.argv.pop(1))
    unittest.main()
