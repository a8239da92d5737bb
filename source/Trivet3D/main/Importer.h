#pragma once

#include "trivetutils/Path.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class Geometry;
	class Scene;
	class SceneManager;
	class SceneNode;

	//! The base of the model importers that importer plug-ins provide.
	/*!
	A plug-in's "CreateImporter" returns a new importer bound to a scene manager; the caller owns it and
	may delete it through this class. A derived importer reads the file in _import, builds its meshes and
	materials through the scene manager's managers, and records every geometry it made in m_mapGeometries
	under the geometry's name. The map is not cleared between imports.
	*/
	class Importer
	{
	public:
		typedef std::shared_ptr< Geometry > GeometryPtr;
		typedef std::shared_ptr< Scene > ScenePtr;
		typedef std::shared_ptr< SceneNode > SceneNodePtr;
		typedef std::map< Trivet::String, GeometryPtr > GeometryPtrStrMap;

	public:
		explicit Importer( SceneManager * p_pManager );
		Importer( Importer const & p_other );
		Importer & operator=( Importer const & p_other );
		virtual ~Importer();

		//! Stores the file's path and its folder, then returns what _import returns.
		//! Exceptions thrown by the derived importer (a file that cannot be opened) pass through.
		bool Import( Trivet::Utils::Path const & p_fileName );
		//! The first node the import made available, or an empty pointer.
		SceneNodePtr GetNode()const;

		GeometryPtrStrMap const & GetGeometries()const { return m_mapGeometries; }

	protected:
		//! The importer's whole work; true only when the file was read.
		virtual bool _import() = 0;

	protected:
		//! The file being imported.
		Trivet::Utils::Path m_fileName;
		//! The folder of that file, against which companion files are resolved.
		Trivet::Utils::Path m_filePath;
		std::vector< SceneNodePtr > m_arrayNodes;
		//! The scene the importer builds into, chosen by the derived importer.
		ScenePtr m_pScene;
		SceneManager * m_pManager;
		//! Every geometry the imports created, by name.
		GeometryPtrStrMap m_mapGeometries;
	};
}
