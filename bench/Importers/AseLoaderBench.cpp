#include "ImportBench.h"

// The largest model of its format among assimp's test models.
static void BM_AseLoaderImport( benchmark::State & p_state )
{
	TrivetBench::EngineImport( p_state, "AseLoader", TrivetBench::TestModel( "ASE/MotionCaptureROM.ase" ) );
}

static void BM_AseAssimpImport( benchmark::State & p_state )
{
	TrivetBench::AssimpImport( p_state, TrivetBench::TestModel( "ASE/MotionCaptureROM.ase" ) );
}

BENCHMARK( BM_AseLoaderImport )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_AseAssimpImport )->Unit( benchmark::kMillisecond );
