# Sourced by scripts/test and .ci/run.
# cpu_seconds: the CPU time (user + system, whole seconds) that this shell and every process it
# started and waited for (compilers, linkers, tests) have used so far, as the kernel counts it;
# so the figure does not depend on how busy the machine is.
cpu_seconds()
{
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($14 + $15 + $16 + $17) / hz }' "/proc/$$/stat"
}
