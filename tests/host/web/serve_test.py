#!/usr/bin/python3
"""`scripts/web --serve` as a user meets it: a TAVERIN_WEB_PORT that is no port is
refused in one line with status 2 before anything is built; a port in use is said in
one line with status 1, no traceback; a free port serves the page on 127.0.0.1 and
Ctrl+C ends it with status 0. The page is built in TAVERIN_WEB_BUILD by host.web.page_build.

usage: serve_test.py SCRIPTS_WEB WEB_BUILD
"""
import os
import signal
import socket
import subprocess
import sys
import urllib.request

script, build = sys.argv[1], sys.argv[2]
failures = []


def serve(port):
    """scripts/web --serve in a session of its own, whose processes a test can stop."""
    environment = dict(os.environ, TAVERIN_WEB_BUILD=build, TAVERIN_WEB_PORT=port)
    return subprocess.Popen([script, '--serve'], env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, start_new_session=True)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def expect_one_line(port, status, wanted):
    process = serve(port)
    try:
        out, err = process.communicate(timeout=240)
    except subprocess.TimeoutExpired:
        stop(process)
        failures.append(f'TAVERIN_WEB_PORT={port!r}: still running after 240 s')
        return
    lines = err.splitlines()
    if process.returncode != status or len(lines) != 1 or wanted not in lines[0]:
        failures.append(f'TAVERIN_WEB_PORT={port!r}: status {process.returncode} (expected '
                        f'{status}), standard error {err!r} (expected one line with {wanted!r})')


for port in ['http', '0', '65536', '-1', '80 80', '123456', '8o8o']:
    expect_one_line(port, 2, 'TAVERIN_WEB_PORT must be a port number from 1 to 65535')

with socket.socket() as taken:
    taken.bind(('127.0.0.1', 0))
    taken.listen()
    busy = taken.getsockname()[1]
    expect_one_line(str(busy), 1, f'scripts/web: port {busy} of 127.0.0.1 is in use')

    # Another free port, taken from the system and let go just before the server binds it.
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        free = probe.getsockname()[1]
process = serve(str(free))
try:
    lines = [process.stdout.readline() for _ in range(2)]
    if lines[1] != f'Serving the page at http://127.0.0.1:{free}/ (Ctrl+C stops)\n':
        failures.append(f'scripts/web --serve printed {lines!r}')
    else:
        with urllib.request.urlopen(f'http://127.0.0.1:{free}/index.html', timeout=10) as reply:
            if reply.status != 200 or b'<canvas' not in reply.read():
                failures.append('the server did not serve the page')
    os.killpg(process.pid, signal.SIGINT)
    process.wait(timeout=10)
    if process.returncode != 0:
        failures.append(f'Ctrl+C ended the server with status {process.returncode}')
finally:
    stop(process)

for failure in failures:
    print('FAIL:', failure)
if not failures:
    print('scripts/web --serve: bad ports refused, a busy port said in one line, the page served')
sys.exit(1 if failures else 0)
