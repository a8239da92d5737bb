/*
 * Exports a plugin's two C-linkage entry points: one reports 0.6 as the required version, the
 * other creates a Loop divider for a submesh.
 */
#include "LoopRefiner/LoopSubdivider.h"

#include "Trivet3D/main/Version.h"

#define LOOP_REFINER_EXPORT extern "C" __attribute__( ( visibility( "default" ) ) )

LOOP_REFINER_EXPORT void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 6 );
}

LOOP_REFINER_EXPORT Trivet3D::Subdivider * CreateDivider( Trivet3D::Submesh * p_pSubmesh )
{
	return new Trivet3D::LoopSubdivider( p_pSubmesh );
}
