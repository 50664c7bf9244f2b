# The helpers of this file are in tests/support/testbed.sh, the one library
# of the shell tests; this name is kept for scripts that still source it.
source "$(dirname "${BASH_SOURCE[0]}")/../support/testbed.sh"
