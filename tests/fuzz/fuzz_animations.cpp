/*
 * Loads each fuzz input as a binary animation file into the animation manager of a newly made
 * "MainScene". The bytes take a detour through the scratch file because Load reads from a File,
 * not from memory.
 */
#include "FuzzEngine.h"

#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/File.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A scene's animations in binary form.
extern "C" int LLVMFuzzerTestOneInput( uint8_t const * p_pData, std::size_t p_uiSize )
{
	// 262144 bytes still run, one more is skipped.
	if ( p_uiSize > 256u * 1024u )
	{
		return 0;
	}

	std::string const l_strPath = TrivetFuzz::WriteInput( p_pData, p_uiSize, ".bin" );
	std::unique_ptr< Trivet3D::SceneManager > l_pManager = TrivetFuzz::NewSceneManager();
	Trivet::Utils::File l_file( Trivet::Utils::Path( l_strPath ), Trivet::Utils::File::eRead | Trivet::Utils::File::eBinary );
	l_pManager->GetElementByName( "MainScene" )->GetAnimationManager()->Load( l_file );

	return 0;
}
