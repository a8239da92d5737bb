// Exported functions for the DynamicLibrary tests.
extern "C" int DynLibProbeAdd( int p_a, int p_b )
{
	return p_a + p_b;
}

extern "C" char const * DynLibProbeName()
{
	return "DynLibProbe";
}
