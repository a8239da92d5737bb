/*
 * Moves one mesh between memory and a file of its own. Loading reads the name first, since the
 * mesh is constructed with it, and leaves the rest of the record to the mesh; saving checks the
 * name before making a path of it.
 */
#include "Trivet3D/scene/MeshLoader.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/MeshManager.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	std::shared_ptr< Mesh > MeshLoader::LoadFromFile( MeshManager * p_pManager, String const & p_strPath )
	{
		std::shared_ptr< Mesh > l_pReturn;
		File l_file( p_strPath, File::eRead | File::eBinary );
		BinaryReader l_reader( l_file );
		String l_strName;

		if ( l_reader.Read( l_strName, "mesh name" ) )
		{
			Logger::LogMessage( "Reading mesh " + l_strName );
			std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( p_pManager, l_strName );

			if ( l_pMesh->_loadContent( l_reader, p_pManager ? p_pManager->GetMaterialManager() : nullptr ) )
			{
				// Assigned only after a complete read, so a partly filled mesh is never returned,
				// and the single test below logs a failed name and a failed record alike.
				l_pReturn = l_pMesh;
			}
		}

		if ( !l_pReturn )
		{
			Logger::LogError( String( "MeshLoader :: LoadFromFile - Can't read mesh file " ) + l_file.GetPath() + ": " + l_reader.GetError(), false );
		}

		return l_pReturn;
	}

	bool MeshLoader::SaveToFile( String const & p_strFolder, std::shared_ptr< Mesh > p_pMesh )
	{
		bool l_bReturn = false;

		if ( !p_pMesh )
		{
			Logger::LogError( String( "MeshLoader :: SaveToFile - No mesh to save" ), false );
		}
		else if ( !IsSafeFileName( p_pMesh->GetName() ) )
		{
			Logger::LogError( "MeshLoader :: SaveToFile - Mesh name [" + p_pMesh->GetName() + "] can't name a file in " + p_strFolder, false );
		}
		else
		{
			// Opened only once the name has passed, so a refused mesh creates no file.
			File l_file( Path( p_strFolder ) / ( p_pMesh->GetName() + ".tmsh" ), File::eWrite | File::eBinary );
			l_bReturn = p_pMesh->Save( l_file );
		}

		return l_bReturn;
	}

	// Two dots in a row are refused anywhere in the name: "a..b" fails while "a.b" passes.
	bool MeshLoader::IsSafeFileName( String const & p_strName )
	{
		return !p_strName.empty()
			&& p_strName.find_first_of( "/\\" ) == String::npos
			&& p_strName.find( ".." ) == String::npos;
	}
}
