/*
 * Exports, with C linkage, the engine version the plugin requires, 0.6, and a factory returning a
 * new 3DS importer.
 */
#include "Max3dsLoader/Max3dsLoader.h"

#include "Trivet3D/main/Version.h"

extern "C" __attribute__( ( visibility( "default" ) ) ) void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 6 );
}

extern "C" __attribute__( ( visibility( "default" ) ) ) Trivet3D::Importer * CreateImporter( Trivet3D::SceneManager * p_pManager )
{
	return new Trivet3D::Max3dsLoader( p_pManager );
}
