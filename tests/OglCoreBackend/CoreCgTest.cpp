#include "support/CgCubeCases.h"

TEST( CoreCg, ACgProgramFromTheScriptDrawsWhereTheDefaultProgramDoesInItsUniformsColour )
{
	TrivetTest::CheckCgProgramDrawsWhereTheBackEndDoes( Trivet3D::RendererDriver::eOpenGl3 );
}

TEST( CoreCg, TheFramesLightMaterialAndAmbientReachACgProgramsBuiltIns )
{
	TrivetTest::CheckCgBuiltInsGetTheFramesLight( Trivet3D::RendererDriver::eOpenGl3 );
}
