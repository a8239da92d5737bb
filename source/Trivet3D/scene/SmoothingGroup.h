#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class BinaryReader;
	class BinaryWriter;
	class Face;
	class Submesh;

	//! How the vertices of a submesh take their normals and tangents.
	typedef enum : int
	{
		eFlat = 0,
		eSmooth = 1,
	} eNORMALS_MODE;

	//! A numbered list of the faces of one submesh that share their normals where they meet at a point.
	class SmoothingGroup : public Trivet::Utils::Textable, public Trivet::Utils::Serialisable, public MemoryTraced< SmoothingGroup >
	{
	public:
		typedef std::shared_ptr< Face > FacePtr;
		typedef std::vector< FacePtr > FacePtrArray;

	public:
		SmoothingGroup( Submesh * p_pSubmesh, uint32_t p_uiGroupID );
		//! Shares the faces.
		SmoothingGroup( SmoothingGroup const & p_other );
		//! Shares the faces; the submesh stays this group's.
		SmoothingGroup & operator=( SmoothingGroup const & p_other );
		~SmoothingGroup()override;

		uint32_t GetGroupID()const { return m_uiGroupID; }
		void SetGroupID( uint32_t const & p_uiGroupID ) { m_uiGroupID = p_uiGroupID; }
		Submesh * GetSubmesh()const { return m_pSubmesh; }

		uint32_t GetNbFaces()const { return uint32_t( m_faces.size() ); }
		//! The face at that index, or an empty pointer past the end.
		FacePtr GetFace( uint32_t p_uiIndex )const;
		FacePtr operator[]( uint32_t p_uiIndex )const { return GetFace( p_uiIndex ); }
		FacePtrArray & GetFaces() { return m_faces; }
		FacePtrArray const & GetFaces()const { return m_faces; }

		//! Appends the face; plans no room in any vertex buffer (Submesh::AddFace does both).
		void AddFace( FacePtr const & p_pFace );
		void ClearFaces();

		//! The smooth normal and tangent of every corner: the angle-weighted mean of the flat values of the
		//! group's faces meeting at the corner's point, written onto the vertices (manual ones too) and
		//! stored as the faces' smooth values. Corners whose point index is not below p_uiNbPoints are left
		//! untouched; a degenerate corner angle counts as 0.
		void SetNormals( uint32_t p_uiNbPoints );

		//! The smoothing_group section of the scene script, faces included.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Groups are read by the scene-script parser.
		bool Read( Trivet::Utils::File & p_file ) override;

		//! The group number, the face count and the face records.
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Save( BinaryWriter & p_writer )const;
		//! Reads that form back, creating each face through the submesh so that its indices are checked.
		bool Load( Trivet::Utils::File & p_file ) override;
		bool Load( BinaryReader & p_reader );

	private:
		uint32_t m_uiGroupID;
		FacePtrArray m_faces;
		//! Not owned.
		Submesh * m_pSubmesh;
	};
}
