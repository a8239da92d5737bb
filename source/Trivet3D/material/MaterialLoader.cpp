/*
 * Reads a binary material into a local staging object and hands its passes to the manager's
 * material once all of them have been read. SaveToFile writes the text form instead, so its output
 * is not input for LoadFromFile.
 */
#include "Trivet3D/material/MaterialLoader.h"

#include "Trivet3D/material/MaterialManager.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/Exception.h"
#include "trivetutils/File.h"

#include <exception>
#include <memory>

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	// A null material gives false and leaves the file untouched.
	bool MaterialLoader::SaveToFile( File & p_file, MaterialPtr const & p_pMaterial )
	{
		return p_pMaterial && p_pMaterial->Write( p_file );
	}

	MaterialPtr MaterialLoader::LoadFromFile( MaterialManager * p_pManager, String const & p_strPath )
	{
		MaterialPtr l_pReturn;

		if ( !p_pManager )
		{
			return l_pReturn;
		}

		try
		{
			File l_file( Path( p_strPath ), File::eRead | File::eBinary, File::ePlain );
			String l_strName;

			if ( l_file.Read( l_strName ) )
			{
				Logger::LogMessage( "Reading material " + l_strName );
				// Not registered: the stored passes are read into it first.
				Material l_staging( p_pManager, l_strName, 0 );
				uint32_t l_uiCount = 0;
				bool l_bRead = l_file.Read( l_uiCount );
				// Bounds the count by the bytes left: 100 bytes give 100 / 89 = 1, so a count of 2
				// is refused before any pass is made.
				uint64_t l_uiLength = l_file.GetLength();
				uint64_t l_uiPosition = l_file.Tell();

				// A stored pass takes at least 89 bytes.
				if ( l_bRead && l_uiCount > ( l_uiLength > l_uiPosition ? l_uiLength - l_uiPosition : 0 ) / 89 )
				{
					l_bRead = false;
				}

				for ( uint32_t i = 0; i < l_uiCount && l_bRead; ++i )
				{
					l_bRead = l_staging.CreatePass()->Load( l_file );
				}

				if ( l_bRead )
				{
					// Zero passes are asked for, so a new material gets just the stored ones; a
					// registered one keeps its own and gets these after them. A new material is
					// queued here already, but Update may take it before the passes arrive, hence
					// the second queueing below.
					l_pReturn = p_pManager->CreateMaterial( l_strName, 0 );

					for ( unsigned int i = 0; i < l_staging.GetNbPasses(); ++i )
					{
						// AddPass also changes the parent, which is still the staging material
						// that goes at the end of this block.
						l_pReturn->AddPass( l_staging.GetPass( i ) );
					}

					// The new passes are initialised on the render thread, also those given to a material
					// registered (and initialised) before.
					p_pManager->SetToInitialise( l_pReturn );
				}
			}

			// Reached with an empty pointer when the name, the count or a pass could not be read,
			// or the count was too large.
			if ( !l_pReturn )
			{
				Logger::LogError( "MaterialLoader :: LoadFromFile - Can't read a material from %s", p_strPath.c_str() );
			}
		}
		catch ( Exception const & p_exc )
		{
			Logger::LogError( "MaterialLoader :: LoadFromFile - %s", p_exc.GetDescription().c_str() );
		}
		catch ( std::exception const & p_exc )
		{
			Logger::LogError( "MaterialLoader :: LoadFromFile - %s : %s", p_strPath.c_str(), p_exc.what() );
		}

		return l_pReturn;
	}
}
