/*
 * Passes each fuzz input through the scratch file to the mesh loader, which adds to the mesh
 * manager of a scene manager made for that input. Whether loading succeeds is not checked.
 */
#include "FuzzEngine.h"

#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/SceneManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A binary mesh file (tmsh), read by the mesh loader.
extern "C" int LLVMFuzzerTestOneInput( uint8_t const * p_pData, std::size_t p_uiSize )
{
	// Up to 1048576 bytes are tried; larger inputs return early, before any file is written.
	if ( p_uiSize > 1024u * 1024u )
	{
		return 0;
	}

	std::string const l_strPath = TrivetFuzz::WriteInput( p_pData, p_uiSize, ".tmsh" );
	std::unique_ptr< Trivet3D::SceneManager > l_pManager = TrivetFuzz::NewSceneManager();
	Trivet3D::MeshLoader l_loader;
	l_loader.LoadFromFile( l_pManager->GetMeshManager(), Trivet::String( l_strPath ) );

	return 0;
}
