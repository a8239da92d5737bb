/*
 * Builds one scene from the test scripts, adds overlays and an animated object group, then writes
 * the result out through the engine's own savers as starting inputs for the fuzz targets. All
 * scripts go into the same scene manager, so the later saves hold their combined content. A
 * success flag runs through the saves, the mesh loop and the ray caster and decides the exit code,
 * while plain file copies do not affect it.
 */
#include "FuzzEngine.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/RenderEngine.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/AnimatedObjectGroup.h"
#include "Trivet3D/scene/Animation.h"
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"
#include "trivetutils/Path.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
	using Trivet::Utils::File;
	using Trivet::Utils::Path;

	// The parent folder is made first because opening a file for writing does not create it. The
	// result is that of p_write alone, and a failure is printed with its path so the caller only
	// has to pass the flag on.
	bool Save( std::filesystem::path const & p_path, int p_iMode, std::function< bool( File & ) > const & p_write )
	{
		std::filesystem::create_directories( p_path.parent_path() );
		File l_file( Path( p_path.string() ), File::eWrite | p_iMode );
		bool l_bReturn = p_write( l_file );

		if ( !l_bReturn )
		{
			std::fprintf( stderr, "fuzz seeds: %s was not written\n", p_path.string().c_str() );
		}

		return l_bReturn;
	}

	void Copy( std::filesystem::path const & p_from, std::filesystem::path const & p_folder )
	{
		std::error_code l_error;
		// Made even if the source is missing, so the target still gets its corpus folder.
		std::filesystem::create_directories( p_folder );

		if ( std::filesystem::exists( p_from ) )
		{
			// The error goes to l_error instead of being thrown, so a failed copy does not stop
			// the run.
			std::filesystem::copy_file( p_from, p_folder / p_from.filename(), std::filesystem::copy_options::overwrite_existing, l_error );
		}
	}
}

// Writes one seed corpus per fuzz target, in folders named after the targets, from the engine's own saves
// of the test data (the scripts of tests/data/scripts, read by the engine, then written and saved).
int main( int p_iArgc, char ** p_pArgv )
{
	// The count includes the program name, so 2 means exactly one argument. Exit code 2 sets a
	// wrong call apart from 1, a failed save.
	if ( p_iArgc != 2 )
	{
		std::fprintf( stderr, "usage: FuzzSeeds <corpus folder>\n" );
		return 2;
	}

	std::filesystem::path const l_root( p_pArgv[1] );
	std::filesystem::path const l_data = std::filesystem::path( TRIVET_SOURCE_DIR ) / "tests" / "data" / "scripts";
	std::unique_ptr< Trivet3D::SceneManager > l_pManager = TrivetFuzz::NewSceneManager();
	Trivet3D::ScenePtr l_pScene = l_pManager->GetElementByName( "MainScene" );

	for ( char const * l_szScript : { "materials.tmtl", "shaded.tmtl", "scene_graph.tscn", "custom_mesh.tscn" } )
	{
		// A new parser per script, but on the same manager, which is what gathers the content of
		// all four.
		Trivet3D::SceneFileParser l_parser( l_pManager.get() );
		l_parser.ParseFile( Trivet::String( ( l_data / l_szScript ).string() ), Trivet3D::SceneNodePtr() );
	}

	Trivet3D::OverlayManager & l_overlays = Trivet3D::OverlayManager::GetSingleton();
	auto l_pPanel = l_overlays.CreateOverlay( Trivet3D::Overlay::ePanel, "Panel", nullptr, Trivet3D::OverlayManager::Point2( 0.1f, 0.1f ), Trivet3D::OverlayManager::Point2( 0.5f, 0.25f ), 1 );
	l_overlays.CreateOverlay( Trivet3D::Overlay::eBorderPanel, "Border", l_pPanel.get(), Trivet3D::OverlayManager::Point2( 0.0f, 0.0f ), Trivet3D::OverlayManager::Point2( 1.0f, 1.0f ), 2 );
	Trivet3D::AnimatedObjectGroupPtr l_pGroup = l_pScene->GetAnimationManager()->CreateAnimatedObjectGroup( "Group" );

	if ( l_pGroup )
	{
		l_pGroup->AddAnimation( std::make_shared< Trivet3D::Animation >( l_pScene.get(), "Turn" ) );
	}

	// The chain stops at the first failing save, and the ones after it are not tried. Write goes
	// to the "script" folder and Save to the others, matching the targets that parse scripts and
	// those that load binary data.
	bool l_bOk = Save( l_root / "script" / "scene.tscn", File::eBinary, [&]( File & p_file ) { return l_pScene->Write( p_file ); } )
		&& Save( l_root / "script" / "overlays.tscn", File::eBinary, [&]( File & p_file ) { return l_overlays.Write( p_file ); } )
		&& Save( l_root / "scene" / "scene.bin", File::eBinary, [&]( File & p_file ) { return l_pScene->Save( p_file ); } )
		&& Save( l_root / "meshes" / "meshes.bin", File::eBinary, [&]( File & p_file ) { return l_pManager->GetMeshManager()->Save( p_file ); } )
		&& Save( l_root / "overlays" / "overlays.bin", File::eBinary, [&]( File & p_file ) { return l_overlays.Save( p_file ); } )
		&& Save( l_root / "animations" / "animations.bin", File::eBinary, [&]( File & p_file ) { return l_pScene->GetAnimationManager()->Save( p_file ); } )
		&& Save( l_root / "materials" / "materials.bin", File::eBinary, [&]( File & p_file ) { return l_pManager->GetMaterialManager()->Save( p_file ); } );

	std::filesystem::create_directories( l_root / "mesh" );
	Trivet3D::MeshLoader l_loader;

	// Does not start if a save above failed, and ends at the first mesh that fails. Geometries
	// without a mesh are passed over.
	for ( auto l_it = l_pScene->GetGeometriesIterator(); l_it != l_pScene->GetGeometriesEnd() && l_bOk; ++l_it )
	{
		if ( l_it->second->GetMesh() )
		{
			// Gets the folder, not a file name, so naming the file is left to the loader.
			l_bOk = l_loader.SaveToFile( Trivet::String( ( l_root / "mesh" ).string() ), l_it->second->GetMesh() );
		}
	}

	// The ray caster's picture, and the images and the font the tests read.
	std::filesystem::create_directories( l_root / "image" );
	Trivet3D::RenderEngine l_caster( Trivet::String( ( l_root / "image" / "cast.tga" ).string() ), l_pScene );
	// Draw stands on the left so that the picture is made even after an earlier failure; the &&
	// then keeps that failure in the flag.
	l_bOk = l_caster.Draw() && l_bOk;
	Copy( l_data / "textures" / "checker.png", l_root / "image" );
	Copy( l_data / "textures" / "stripes.tga", l_root / "image" );
	Copy( "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", l_root / "font" );
	// The overlay manager is a singleton that main does not own, so it is cleaned up by hand,
	// while the scene manager still exists.
	l_overlays.Cleanup();
	return l_bOk ? 0 : 1;
}
