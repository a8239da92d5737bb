#pragma once

#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/SmoothingGroup.h"

#include "Trivet3D/render_system/PrimitiveType.h"
#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/render_system/SubmeshRenderer.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/SphereBox.h"
#include "trivetutils/String.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class BinaryReader;
	class BinaryWriter;
	class Face;
	class FaceBlock;
	class IndexBuffer;
	class Material;
	class Subdivider;
	class VertexBuffer;

	//! The part of a mesh drawn with one material: its points, its smoothing groups of faces, its bounding
	//! volumes and, through its renderer, the vertex buffer and the index buffer of each primitive type.
	/*!
	GenerateBuffers lays out three vertices per face (group by group, face by face, corner by corner) and
	links every face vertex into its slot, so later changes to normals or texture coordinates change the
	buffer in place. Faces read from a file keep their corners in one store per group record, which the
	buffer replaces once every corner of the record views its slot. It fills the triangle, line and point index buffers; the other four stay empty.
	Every index given from outside (points, groups) is checked: AddFace refuses an index out of range
	with an empty pointer, and the caller reports it.
	The buffers are the renderer's. Without a render system the submesh has no renderer and no buffers:
	points, faces and normals work, buffer generation does nothing.
	*/
	class Submesh
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public Renderable< Submesh, SubmeshRenderer >
		, public MemoryTraced< Submesh >
		, public std::enable_shared_from_this< Submesh >
	{
	public:
		typedef std::shared_ptr< IdPoint< float, 3 > > IdPointPtr;
		typedef std::vector< IdPointPtr > IdPointPtrArray;
		typedef std::shared_ptr< SmoothingGroup > SmoothingGroupPtr;
		typedef std::vector< SmoothingGroupPtr > SmoothingGroupPtrArray;
		typedef std::shared_ptr< Face > FacePtr;
		typedef std::array< std::shared_ptr< IndexBuffer >, 7 > IndexBufferArray;

		//! The name recorded for a submesh never given a material.
		static char const * const DefaultMaterialName;

	public:
		//! Groups 1 to p_uiNbGroups.
		explicit Submesh( uint32_t p_uiNbGroups = 0 );
		//! Shares the renderer, the material, the points, the groups and the buffers of the other.
		Submesh( Submesh const & p_other );
		Submesh & operator=( Submesh const & p_other );
		~Submesh()override;

		//! Keeps a weak reference and records its name; an empty pointer clears the material.
		void SetMaterial( std::shared_ptr< Material > const & p_pMaterial );
		//! Empty when none is set or the material is gone.
		std::shared_ptr< Material > GetMaterial()const;
		//! The recorded name while the material lives, else the empty text.
		Trivet::String GetMaterialName()const;
		//! The name written in the binary form.
		Trivet::String const & GetRecordedMaterialName()const;

		IdPointPtr AddPoint( float p_x, float p_y, float p_z );
		IdPointPtr AddPoint( Trivet::Math::Point< float, 3 > const & p_ptPoint );
		IdPointPtr AddPoint( float const * p_pCoords );
		//! Empty past the end.
		IdPointPtr GetPoint( uint32_t p_uiIndex )const;
		IdPointPtr operator[]( uint32_t p_uiIndex )const { return GetPoint( p_uiIndex ); }
		IdPointPtrArray const & GetPoints()const { return m_points; }
		void SetPoints( IdPointPtrArray const & p_points );
		uint32_t GetNbPoints()const { return uint32_t( m_points.size() ); }
		//! The first point equal to the position (each coordinate within the float epsilon), or -1.
		int IsInMyPoints( Trivet::Math::Point< float, 3 > const & p_ptPoint )const;

		//! A new group numbered after the existing ones.
		SmoothingGroupPtr AddSmoothingGroup();
		void AddSmoothGroup( SmoothingGroupPtr const & p_pGroup );
		//! Empty past the end.
		SmoothingGroupPtr GetSmoothGroup( uint32_t p_uiIndex )const;
		SmoothingGroupPtrArray const & GetSmoothGroups()const { return m_smoothGroups; }
		void SetSmoothGroups( SmoothingGroupPtrArray const & p_groups );
		uint32_t GetNbSmoothGroups()const { return uint32_t( m_smoothGroups.size() ); }

		//! A face on points a, b and c appended to the group of that index; empty, with nothing changed, when
		//! a point or the group index is out of range.
		FacePtr AddFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_uiGroupIndex );
		//! The same, appended to the given group; empty when a point index is out of range.
		FacePtr AddFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, SmoothingGroup & p_group );
		//! The faces (a, b, c) and (a, c, d), their texture coordinates spanning the rectangle from the x and y
		//! of p_ptMin to those of p_ptMax; false, with nothing added, when an index is out of range.
		bool AddQuadFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d, uint32_t p_uiGroupIndex, Trivet::Math::Point< float, 3 > const & p_ptMin, Trivet::Math::Point< float, 3 > const & p_ptMax );
		uint32_t GetNbFaces()const;
		//! Fans the points, taken as a convex outline, into group 0: faces (0, 1, 2), (0, 2, 3), ... with
		//! texture coordinates (0, 0), their vertices alone in the vertex buffer, sized once to hold them.
		//! False, with nothing changed, without three points and a first group.
		bool ComputeFacesFromPolygonVertex();

		//! Fills the vertex buffer and the triangle, line and point index buffers from the faces.
		void GenerateBuffers();
		//! Has the renderer upload the buffers.
		void InitialiseBuffers();
		void SetVertex( std::shared_ptr< VertexBuffer > const & p_pBuffer );
		std::shared_ptr< VertexBuffer > GetVertexBuffer()const { return _vertexBuffer(); }
		std::shared_ptr< IndexBuffer > GetIndexBuffer( ePRIMITIVE_TYPE p_eType )const;

		//! Box around the points and the sphere around the box; nothing changes without points.
		void ComputeContainers();
		Trivet::Math::CubeBox & GetCubeBox();
		Trivet::Math::CubeBox const & GetCubeBox()const;
		Trivet::Math::SphereBox & GetSphere();
		Trivet::Math::SphereBox const & GetSphere()const;

		//! The flat normal (e2 x e1) and tangent of every face.
		void ComputeFlatNormals();
		//! The smooth normals of every group, over the submesh's points.
		void ComputeSmoothNormals();
		void ComputeNormals();
		//! Copies the flat or the smooth set onto the vertices that are not manual; any other value is only
		//! stored.
		void SetNormals( eNORMALS_MODE p_eMode );
		eNORMALS_MODE GetNormalsMode()const { return m_eNormalsMode; }

		//! Once per pass of the material, between the pass's Render and EndRender; nothing without a material.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;

		//! Hands the submesh to the divider; a direct run first unlinks the vertices and renews the renderer's
		//! buffers, a threaded run's frame event does that on the render thread.
		void Subdivide( std::shared_ptr< Subdivider > const & p_pDivider, Trivet::Math::Point< float, 3 > const * p_pCenter, bool p_bGenerateBuffers, bool p_bThreaded );
		//! A threaded subdivision runs and its lists are not back yet (until its frame event has run): every
		//! other path leaves the submesh alone.
		bool IsDividing()const { return m_bDividing.load(); }

		//! Empties the group and point lists.
		void Cleanup();
		//! A new submesh sharing the points, with groups of the same numbers and faces on the same points.
		std::shared_ptr< Submesh > Clone()const;

		bool Write( Trivet::Utils::File & p_file )const override;
		//! Submeshes are read by the scene-script parser.
		bool Read( Trivet::Utils::File & p_file ) override;
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Save( BinaryWriter & p_writer )const;
		//! Replaces the content with the record read; buffers are generated from what was read.
		bool Load( Trivet::Utils::File & p_file ) override;
		bool Load( BinaryReader & p_reader );

	private:
		friend class SmoothingGroup;
		friend class Subdivider;
		friend class SubdivisionFrameEvent;
		void _setDividing( bool p_bDividing ) { m_bDividing.store( p_bDividing ); }
		//! On the render thread: the divided lists replace the submesh's, after the old vertices have been
		//! unlinked and the renderer's buffers renewed.
		void _takeDividedLists( IdPointPtrArray const & p_points, SmoothingGroupPtrArray const & p_groups );
		void _fetchBuffers();
		//! Gives every linked face vertex a block of its own before the buffer it views is replaced.
		void _unlinkVertices();
		void _generateVertex();
		void _generateTrianglesIndices();
		void _generateLinesIndices();
		void _generatePointsIndices();
		FacePtr _addFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, SmoothingGroup & p_group );
		//! A block for p_uiCapacity faces of one of this submesh's groups, its store freed by GenerateBuffers
		//! once the buffer holds every corner.
		std::shared_ptr< FaceBlock > _addFaceBlock( uint32_t p_uiCapacity );

		struct Details;
		//! The details, made on first need.
		Details & _details();
		std::shared_ptr< VertexBuffer > const & _vertexBuffer()const;
		std::shared_ptr< IndexBuffer > const & _indexBuffer( ePRIMITIVE_TYPE p_eType )const;
		void _setMaterialName( Trivet::String const & p_strName );

		//! Where the recorded material name is: the default one, the empty text, or the details' own.
		enum class eNAME : uint8_t
		{
			eDefault,
			eEmpty,
			eOwn,
		};

	private:
		SmoothingGroupPtrArray m_smoothGroups;
		IdPointPtrArray m_points;
		//! What many submeshes never set (a material, buffers, bounding volumes, an own material name): an
		//! empty submesh stays small.
		std::unique_ptr< Details > m_pDetails;
		eNORMALS_MODE m_eNormalsMode;
		std::atomic< bool > m_bDividing;
		eNAME m_eName;
		//! The blocks made for this submesh's faces; the ones gone are dropped now and then.
		std::vector< std::weak_ptr< FaceBlock > > m_arrayFaceBlocks;
		size_t m_uiFaceBlocksPruneAt;
	};
}
