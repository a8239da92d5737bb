/*
 * Parses each fuzz input as a script file, with a scene manager made for that input so that scenes
 * from earlier ones are not in it. The null node passed along means no parent node is supplied.
 */
#include "FuzzEngine.h"

#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/script/SceneFileParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A scene, material or overlay script, parsed into a fresh "MainScene".
extern "C" int LLVMFuzzerTestOneInput( uint8_t const * p_pData, std::size_t p_uiSize )
{
	// Inputs above 262144 bytes return before the file and the manager are made, which bounds the
	// work per run.
	if ( p_uiSize > 256u * 1024u )
	{
		return 0;
	}

	std::string const l_strPath = TrivetFuzz::WriteInput( p_pData, p_uiSize, ".tscn" );
	std::unique_ptr< Trivet3D::SceneManager > l_pManager = TrivetFuzz::NewSceneManager();
	Trivet3D::SceneFileParser l_parser( l_pManager.get() );
	l_parser.ParseFile( Trivet::String( l_strPath ), Trivet3D::SceneNodePtr() );

	return 0;
}
