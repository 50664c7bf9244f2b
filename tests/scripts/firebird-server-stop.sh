#!/bin/bash
# scripts/firebird-server stop ends the guard and the engine, also after the
# engine was killed and its guard started it again, and start works after
# it; twice over, with no process of the instance left behind.
#
# The instance is private, so the test can run beside the shared server and
# the rest of the suite: a network namespace of its own (its own port 3050),
# its own lock folder and state folder, and the password left alone (the
# security database is the shared server's). Needs
# root and "ip netns"; skipped (exit 77) without them.
#   firebird-server-stop.sh SOURCE_ROOT
source "$(dirname "$0")/../support/testbed.sh"
root=$1

if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null || [ ! -x /usr/sbin/fbguard ]; then
    echo "SKIP: needs root, ip and the Firebird server" >&2
    exit 77
fi
ns=quivora-fbstop-$$
if ! ip netns add "$ns" 2>/dev/null; then
    echo "SKIP: cannot make a network namespace" >&2
    exit 77
fi
state=$(mktemp -d /tmp/quivora-fbstop.XXXXXX)
lock=$state/lock

# Every process of the instance: the guard and each engine carry its lock
# folder in their environment, which no other server has.
InstancePids() {
    local dir
    for dir in /proc/[0-9]*; do
        tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qx "FIREBIRD_LOCK=$lock" && echo "${dir#/proc/}"
    done
}

Cleanup() {
    local pid
    for pid in $(InstancePids); do kill -KILL "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
    rm -rf "$state"
}
trap Cleanup EXIT

ip netns exec "$ns" ip link set lo up
mkdir -p "$lock"
chown -R firebird:firebird "$state"
export QUIVORA_FB_STATE_DIR=$state QUIVORA_FB_KEEP_PASSWORD=1

# Server COMMAND: the script inside the namespace, bounded in time. The lock
# folder is given to it alone, so only the instance carries it.
Server() { FIREBIRD_LOCK=$lock timeout 120 ip netns exec "$ns" "$root/scripts/firebird-server" "$1"; }

Processes() { InstancePids | wc -l; }

# The engine's pid as the guard recorded it, once it differs from $1.
WaitNewEngine() {
    local pid
    for _ in $(seq 1 100); do
        pid=$(tr -dc '0-9' <"$state/fbguard.pid" 2>/dev/null)
        if [ -n "$pid" ] && [ "$pid" != "$1" ] && [ -d "/proc/$pid" ]; then echo "$pid"; return 0; fi
        sleep 0.1
    done
    return 1
}

echo "== a plain start and stop" >&2
Server start >/dev/null
Expect "exit code of start" 0 $?
Server status
Expect "status after start" 0 $?
Expect "processes after start (guard and engine)" 2 "$(Processes)"
# The fixtures note this pid to stop only the server they started.
guard=$(Server guard)
case "$(tr '\0' ' ' <"/proc/${guard:-0}/cmdline" 2>/dev/null)" in
*fbguard*) InstancePids | grep -qx "$guard" || Fail "guard $guard is not of the instance" ;;
*) Fail "guard printed '$guard', not the instance's fbguard" ;;
esac
Server stop >/dev/null
Expect "exit code of stop" 0 $?
Expect "processes after stop" 0 "$(Processes)"
Server status
Expect "status after stop" 1 $?
Server guard >/dev/null
Expect "guard after stop" 1 $?

for round in 1 2; do
    echo "== round $round: the engine killed, its guard starts another, then stop and start" >&2
    Server start >/dev/null
    Expect "exit code of start" 0 $?
    first=$(WaitNewEngine "") || Fail "no engine pid recorded"
    kill -KILL "$first"
    # The guard notices and starts a new engine: stop must end that one too.
    WaitNewEngine "$first" >/dev/null || Fail "the guard did not start the engine again"
    Server stop >/dev/null
    Expect "exit code of stop" 0 $?
    Expect "processes after stop" 0 "$(Processes)"
    [ -e "$state/fbguard.pid" ] && Fail "the pid file is left after a stop"
    Server status
    Expect "status after stop" 1 $?
    out=$(Server start)
    Expect "exit code of start after stop" 0 $?
    Expect "start after stop" "firebird-server: running on port 3050" "$out"
    Server stop >/dev/null
    Expect "exit code of the second stop" 0 $?
    Expect "processes after the second stop" 0 "$(Processes)"
done

echo "== stop with nothing running" >&2
Server stop >/dev/null
Expect "exit code of stop without a server" 0 $?

Passed
