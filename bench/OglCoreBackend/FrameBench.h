#pragma once

namespace TrivetBench
{
	//! Registers the frame benchmarks of a back-end plug-in: "<plugin>/Engine/<cubes>" against
	//! "PlainGl/<cubes>" for 100, 1,000 and 10,000 cubes.
	void RegisterFrameBenchmarks( char const * p_szPlugin, int p_iDriverType );
}
