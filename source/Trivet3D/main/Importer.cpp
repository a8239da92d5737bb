/*
 * Records the file to import, then leaves the reading to the derived class's _import.
 */
#include "Trivet3D/main/Importer.h"

namespace Trivet3D
{
	Importer::Importer( SceneManager * p_pManager )
		: m_pManager( p_pManager )
	{
	}

	Importer::Importer( Importer const & p_other ) = default;

	Importer & Importer::operator=( Importer const & p_other ) = default;

	Importer::~Importer()
	{
	}

	bool Importer::Import( Trivet::Utils::Path const & p_fileName )
	{
		// Both paths must be set before _import runs, as it takes no arguments and finds them in
		// these members.
		m_fileName = p_fileName;
		m_filePath = m_fileName.GetPath();
		return _import();
	}

	Importer::SceneNodePtr Importer::GetNode()const
	{
		SceneNodePtr l_pReturn;

		if ( !m_arrayNodes.empty() )
		{
			l_pReturn = m_arrayNodes.front();
		}

		return l_pReturn;
	}
}
