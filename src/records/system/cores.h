// How many processors this run may use: the ones the system lets it run on
// (a scheduled task or `taskset` may give it fewer than the machine has).
#pragma once

unsigned usable_cores();
